#pragma once

#include "discipline.h"
#include "scoring_rules.h"

#include <optional>
#include <vector>

namespace kelvra::server {

// Speed cards: one shuffled deck of 52 cards, sent as a JSON array of card codes (the names
// of the archive's pictures). The player times the memorising and posts the time with op 2;
// the answer is a JSON array of 52 codes (0 for an empty position), enciphered with the card
// key. Scored as in competitions: the cards right from the first position up to the first
// mistake count; between two full decks the quicker memorising wins.
class CardsDiscipline : public Discipline
{
public:
    static constexpr int kDeckSize = 52;

    std::string path() const override { return "CardPk"; }
    std::string typeName() const override { return "card"; }
    std::string displayName() const override { return "快速扑克"; }
    std::string scoringRule() const override { return scoring_rules::kCards; }

    GeneratedContent generate(const ContentOptions& options, std::mt19937_64& rng) const override;
    // The deciphered array, written again as 52 integers; throws when it is no such array.
    std::string readAnswer(const std::string& data, const CipherKeys& keys) const override;
    Score score(const std::string& content, const std::string& answer) const override;
    std::string practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const override;

    bool timesMemorising() const override { return true; }
    int compareEqualScores(const ChallengeRecord& challenge, const AnswerRecord& sender,
                           const AnswerRecord& acceptor) const override;
    // "jytime" of the sender's op 3 reply.
    void addSenderSubmitMembers(nlohmann::json& reply, const ChallengeRecord& challenge,
                                const AnswerRecord& answer) const override;

    // The codes of a JSON array text of at most 52 card codes or 0, padded with 0 to 52;
    // nothing when the text is no such array.
    static std::optional<std::vector<int>> parseCodes(const std::string& text);
    static std::string writeCodes(const std::vector<int>& codes);
};

} // namespace kelvra::server
