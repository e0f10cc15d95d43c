#pragma once

#include "discipline.h"
#include "scoring_rules.h"

#include <vector>

namespace kelvra::server {

// Names and faces: 30 synthetic portraits a challenge, each with a family name and a given
// name of the chosen language from the built-in lists. Recall deals the portraits again in a
// shuffled order without names; the answer names each recall portrait:
// {"firstname": [30], "lastname": [30]}. Scoring: 1 point per right given name and 1 per right
// family name, compared exactly.
//
// Stored content: {"people": [[seed, family, given], ...], "recall": [index, ...]}.
class HeadsDiscipline : public Discipline
{
public:
    static constexpr int kPortraitCount = 30;

    std::string path() const override { return "HeadPk"; }
    std::string typeName() const override { return "Head"; }
    std::string displayName() const override { return "人名头像"; }
    std::string scoringRule() const override { return scoring_rules::kHeads; }
    std::vector<std::string> contentLanguages() const override { return {"cn", "en"}; }

    GeneratedContent generate(const ContentOptions& options, std::mt19937_64& rng) const override;
    nlohmann::json wireContent(const std::string& content, const CipherKeys& keys) const override;
    std::string readAnswer(const std::string& data, const CipherKeys& keys) const override;
    Score score(const std::string& content, const std::string& answer) const override;
    std::string practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const override;
    void addRecallMembers(nlohmann::json& reply, const ChallengeRecord& challenge) const override;
    void addRecordMembers(nlohmann::json& data, const ChallengeRecord& challenge) const override;
    void addSenderSubmitMembers(nlohmann::json& reply, const ChallengeRecord& challenge,
                                const AnswerRecord& answer) const override;

    struct Person
    {
        std::uint32_t seed = 0;
        std::string family;
        std::string given;
    };
    // The people of a stored content in recall order.
    static std::vector<Person> recallOrder(const std::string& content);
};

} // namespace kelvra::server
