#pragma once

#include "discipline.h"
#include "scoring_rules.h"

#include <vector>

namespace kelvra::server {

// Random words: 100 distinct words of the chosen language ("/lang/cn" or "/lang/en") drawn
// from the built-in lists, joined by "|". The player's sheet shows them in 5 columns of 20
// places, numbered down the columns (place 20·c + r + 1 holds word 5·r + c + 1). Scored by
// those columns as in memory-sports competitions: a column of 20 scores 20 when every word
// is right, 10 with exactly one mistake (wrong or left empty), 0 otherwise; a column shorter
// than 20 scores one point per right word. A word is right when the answer item equals it
// exactly (the client sends right answers bare, wrong ones with "X " in front).
class WordsDiscipline : public Discipline
{
public:
    static constexpr int kWordCount = 100;
    static constexpr int kColumns = 5;
    static constexpr int kColumnLength = 20;

    std::string path() const override { return "WordPk"; }
    std::string typeName() const override { return "word"; }
    std::string displayName() const override { return "随机词汇"; }
    std::string scoringRule() const override { return scoring_rules::kWords; }
    std::vector<std::string> contentLanguages() const override { return {"cn", "en"}; }

    GeneratedContent generate(const ContentOptions& options, std::mt19937_64& rng) const override;
    Score score(const std::string& content, const std::string& answer) const override;
    std::string practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const override;

    static Score scoreColumns(const std::vector<std::string>& content, const std::vector<std::string>& answer);
};

} // namespace kelvra::server
