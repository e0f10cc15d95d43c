#pragma once

#include "discipline.h"
#include "scoring_rules.h"

#include <vector>

namespace kelvra::server {

// Random decimal digits, 200 by default, marked in rows of 40 as in memory-sports
// competitions: a whole row scores 40 when all right, 20 with exactly one mistake (wrong or
// left empty), 0 otherwise; a final row shorter than 40 scores one point per correct digit.
class NumbersDiscipline : public Discipline
{
public:
    std::string path() const override { return "NumPk"; }
    std::string typeName() const override { return "Num"; }
    std::string displayName() const override { return "快速数字"; }
    std::string scoringRule() const override { return scoring_rules::kNumbers; }

    GeneratedContent generate(const ContentOptions& options, std::mt19937_64& rng) const override;
    Score score(const std::string& content, const std::string& answer) const override;
    std::string practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const override;

    static constexpr int kDefaultCount = 200;
    static constexpr int kRowLength = 40;
    static constexpr int kMaxCount = 4000;

    // Items of a "|"-joined text, each with surrounding blanks removed.
    static std::vector<std::string> splitItems(const std::string& text);
    static Score scoreRows(const std::vector<std::string>& content, const std::vector<std::string>& answer,
                           int rowLength);

protected:
    // What binary digits change: the alphabet, the usual amount and the row length.
    virtual std::string alphabet() const { return "0123456789"; }
    virtual int defaultCount() const { return kDefaultCount; }
    virtual int rowLength() const { return kRowLength; }
    virtual int maxCount() const { return kMaxCount; }
};

} // namespace kelvra::server
