#pragma once

#include "discipline.h"

#include <cstdint>
#include <vector>

namespace kelvra::server {

// Concrete and abstract images: 100 pictures a challenge, five to a row. Recall deals each
// row again with its five pictures shuffled; the answer gives every recall picture the
// position (1-5) it had in its row, "|"-joined, "0" for none. Scoring by rows: +5 for a row
// all right, -1 for a row with any wrong or missing digit, 0 for a row left empty.
//
// Stored content: {"seeds": [100 picture seeds], "recall": [100 content indices]}; the
// pictures are drawn from their seeds whenever they are sent, and no two of a challenge are
// the same.
class ImagesDiscipline : public Discipline
{
public:
    enum class Kind
    {
        Concrete,
        Abstract
    };

    static constexpr int kPictureCount = 100;
    static constexpr int kRowLength = 5;

    explicit ImagesDiscipline(Kind kind) : m_kind(kind) {}

    std::string path() const override { return m_kind == Kind::Concrete ? "JxpicPk" : "CxpicPk"; }
    std::string typeName() const override { return m_kind == Kind::Concrete ? "Jxpic" : "Cxpic"; }
    std::string displayName() const override { return m_kind == Kind::Concrete ? "具象图形" : "抽象图形"; }
    std::string scoringRule() const override;

    GeneratedContent generate(const ContentOptions& options, std::mt19937_64& rng) const override;
    nlohmann::json wireContent(const std::string& content, const CipherKeys& keys) const override;
    std::string readAnswer(const std::string& data, const CipherKeys& keys) const override;
    Score score(const std::string& content, const std::string& answer) const override;
    std::string practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const override;
    void addRecallMembers(nlohmann::json& reply, const ChallengeRecord& challenge) const override;
    void addRecordMembers(nlohmann::json& data, const ChallengeRecord& challenge) const override;
    void addSenderSubmitMembers(nlohmann::json& reply, const ChallengeRecord& challenge,
                                const AnswerRecord& answer) const override;

    // The correct digit (1-5) of each recall picture, in recall order.
    static std::vector<int> recallDigits(const std::string& content);
    // The row score of a "|"-joined answer against the correct digits.
    static Score scoreDigits(const std::vector<int>& correct, const std::string& answer);

private:
    // The JPEG of a picture seed.
    std::string draw(std::uint32_t seed) const;
    // Base64 JPEGs of the pictures, in content order (recall = false) or recall order.
    nlohmann::json pictures(const std::string& content, bool recall) const;

    Kind m_kind;
};

} // namespace kelvra::server
