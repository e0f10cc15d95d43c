// The server's binary digits: row scoring at 30 (whole rows, the partial last row, short
// answers), the practice opponent's answers, the content bound and the rules on the news page.

#include "disciplines/binary_discipline.h"
#include "web/web_pages.h"

#include <gtest/gtest.h>

using namespace kelvra::server;

namespace {

// Joins the items with "|" only between them, so an empty vector gives an empty text; the
// empty-answer case below relies on that.
std::string join(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? "|" : "") + items[i];
    return text;
}

// A fixed seed makes the content the same on every run. The count goes through ContentOptions, and
// the text is split back into single digits with NumbersDiscipline::splitItems.
std::vector<std::string> generated(int count, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    ContentOptions options;
    options.count = count;
    return NumbersDiscipline::splitItems(BinaryDiscipline().generate(options, rng).content);
}

// Anything other than "0" becomes "0", so flipping a blank would give "0". The cases only flip
// real digits.
std::string flip(const std::string& bit)
{
    return bit == "0" ? "1" : "0";
}

} // namespace

TEST(BinaryServerScoring, RowsOfThirtyAndAPartialLastRow)
{
    const BinaryDiscipline binary;
    const std::vector<std::string> c = generated(45, 7); // one whole row and a row of 15
    ASSERT_EQ(c.size(), 45u);
    // Expected values as the cases set them. A whole row of 30 scores 30 when all right, 15 with
    // one wrong or blank, and 0 with two. The partial row of 15 loses one point per mistake. For
    // example, a wrong digit at 30 and a blank at 44 give 30 + (15 − 2) = 43, with 43 right.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        int answerItems; // answer cut to this many items
        int score;
        int rightnum;
    } cases[] = {
        {"all right", {}, 45, 45, 45},
        {"one wrong in the whole row", {{3, flip(c[3])}}, 45, 15 + 15, 44},
        {"one blank in the whole row", {{29, " "}}, 45, 15 + 15, 44},
        {"two wrong in the whole row", {{0, flip(c[0])}, {1, flip(c[1])}}, 45, 0 + 15, 43},
        {"two wrong in the partial row cost two points", {{30, flip(c[30])}, {44, " "}}, 45, 30 + 13, 43},
        {"answer ends inside the partial row", {}, 40, 30 + 10, 40},
        {"answer ends inside the whole row", {}, 29, 15, 29},
        {"empty answer", {}, 0, 0, 0},
    };
    for (const Case& k : cases) {
        // The answer is cut first and the changes are applied after, so every change position must
        // lie below answerItems.
        std::vector<std::string> answer(c.begin(), c.begin() + k.answerItems);
        for (const auto& [at, item] : k.changes)
            answer[at] = item;
        const Score s = binary.score(join(c), join(answer));
        EXPECT_EQ(s.score, k.score) << k.what;
        EXPECT_EQ(s.rightnum, k.rightnum) << k.what;
    }
    // The rate is written as a percentage with two decimals.
    EXPECT_EQ(binary.score(join(c), join(c)).rate, "100.00%");
}

TEST(BinaryServerContent, BinaryDigitsUpToAHundredRows)
{
    // A count of 0 gives the default of 600 digits (20 rows). A count of 5000 is cut to 3000,
    // which is 100 rows of 30.
    EXPECT_EQ(generated(0, 1).size(), 600u);
    EXPECT_EQ(generated(5000, 1).size(), 3000u);
    for (const std::string& d : generated(0, 2))
        ASSERT_TRUE(d == "0" || d == "1") << d;
}

TEST(BinaryServerPractice, AnswersInBinaryWithItsAccuracy)
{
    const BinaryDiscipline binary;
    const std::vector<std::string> c = generated(600, 3);
    std::mt19937_64 rng(11);
    // An accuracy of 1.0 returns the content unchanged. An accuracy of 0.0 flips every digit, so
    // every whole row has 30 mistakes and scores 0.
    EXPECT_EQ(binary.practiceAnswer(join(c), 1.0, rng), join(c));
    const std::vector<std::string> wrong = NumbersDiscipline::splitItems(binary.practiceAnswer(join(c), 0.0, rng));
    ASSERT_EQ(wrong.size(), c.size());
    for (size_t i = 0; i < c.size(); ++i)
        ASSERT_EQ(wrong[i], flip(c[i])) << i;
    EXPECT_EQ(binary.score(join(c), join(wrong)).score, 0);
}

TEST(BinaryServerRules, NewsPageStatesTheScoring)
{
    // Builds the news page with an empty first argument and looks for the binary scoring heading
    // and the per-row rule text.
    const std::string news = web::newsPage({}, web::generatedNews());
    EXPECT_NE(news.find("二进制数字记分规则"), std::string::npos);
    EXPECT_NE(news.find("每行30个数字记分：全对得30分，错一个（含漏填）得15分"), std::string::npos);
}
