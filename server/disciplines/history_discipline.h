#pragma once

#include "discipline.h"
#include "history_events.h"
#include "scoring_rules.h"

#include <vector>

namespace kelvra::server {

// Virtual history dates: 40 invented events a challenge, each with a year from 1000 to 2099
// (two may share a year), in the chosen language. The content goes out as a JSON object in
// content order, one member per event named by its year (repeated names kept); recall deals
// the event texts again in a shuffled order, and the answer gives a year per recall event,
// "|"-joined. Scoring: +1 for each right year, -0.5 for each wrong one, nothing for an
// empty one.
//
// Stored content: {"events": [[year, text], ...], "recall": [index, ...]}.
class HistoryDiscipline : public Discipline
{
public:
    static constexpr int kEventCount = 40;

    std::string path() const override { return "HistoryPk"; }
    std::string typeName() const override { return "history"; }
    std::string displayName() const override { return "历史事件"; }
    std::string scoringRule() const override { return scoring_rules::kHistory; }
    std::vector<std::string> contentLanguages() const override { return {"cn", "en"}; }

    GeneratedContent generate(const ContentOptions& options, std::mt19937_64& rng) const override;
    std::optional<std::string> wireContentText(const std::string& content) const override;
    std::string readAnswer(const std::string& data, const CipherKeys& keys) const override;
    Score score(const std::string& content, const std::string& answer) const override;
    std::string practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const override;
    void addRecallMembers(nlohmann::json& reply, const ChallengeRecord& challenge) const override;
    void addRecordMembers(nlohmann::json& data, const ChallengeRecord& challenge) const override;

    // The events of a stored content in recall order.
    static std::vector<history_events::Event> recallOrder(const std::string& content);
};

} // namespace kelvra::server
