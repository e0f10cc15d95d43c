#include "disciplines/binary_discipline.h"
#include "disciplines/discipline_registry.h"
#include "disciplines/numbers_discipline.h"
#include "disciplines/spoken_discipline.h"
#include "match/match_service.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvra::server;

namespace {

std::string digits(int count, int seed = 0)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "|" : "") + static_cast<char>('0' + (i * 7 + seed) % 10);
    return text;
}

// Changes item i of a "|"-joined text.
std::string with(const std::string& text, const std::vector<std::pair<int, std::string>>& changes)
{
    auto items = NumbersDiscipline::splitItems(text);
    for (const auto& [i, value] : changes)
        items[i] = value;
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "|" : "") + items[i];
    return out;
}

std::string joinFirst(const std::string& text, int count)
{
    const auto items = NumbersDiscipline::splitItems(text);
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? "|" : "") + items[i];
    return out;
}

std::string wrong(const std::string& content, int i)
{
    return NumbersDiscipline::splitItems(content)[i] == "0" ? "1" : "0";
}

TEST(NumbersScoring, RowsOfFortyScoreFullHalfOrNothing)
{
    const NumbersDiscipline numbers;
    const std::string c = digits(200);
    const struct
    {
        const char* what;
        std::string answer;
        int score;
        int rightnum;
        const char* rate;
    } cases[] = {
        {"all right", c, 200, 200, "100.00%"},
        {"one wrong digit in row 0", with(c, {{3, wrong(c, 3)}}), 180, 199, "99.50%"},
        {"one empty cell in row 2", with(c, {{85, " "}}), 180, 199, "99.50%"},
        {"two mistakes in row 1", with(c, {{40, wrong(c, 40)}, {79, " "}}), 160, 198, "99.00%"},
        {"one mistake in each of two rows", with(c, {{0, wrong(c, 0)}, {199, wrong(c, 199)}}), 160, 198, "99.00%"},
        {"nothing answered", "", 0, 0, "0.00%"},
        {"only the first 38 cells of row 0", digits(38), 0, 38, "19.00%"},
        {"answer with extra items", c + "|1|2|3", 200, 200, "100.00%"},
        {"digits padded with blanks still count", with(c, {{7, " " + NumbersDiscipline::splitItems(c)[7] + " "}}), 200,
         200, "100.00%"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Score s = numbers.score(c, k.answer);
        EXPECT_EQ(s.score, k.score);
        EXPECT_EQ(s.rightnum, k.rightnum);
        EXPECT_EQ(s.rate, k.rate);
    }
}

TEST(NumbersScoring, PartialLastRowScoresPerCorrectDigit)
{
    const NumbersDiscipline numbers;
    const std::string c = digits(50);
    EXPECT_EQ(numbers.score(c, c).score, 50);
    // Last row of 10: two mistakes there cost two points, not the row.
    EXPECT_EQ(numbers.score(c, with(c, {{41, wrong(c, 41)}, {49, " "}})).score, 48);
    // One mistake in the whole row still halves it.
    EXPECT_EQ(numbers.score(c, with(c, {{0, wrong(c, 0)}, {45, wrong(c, 45)}})).score, 20 + 9);
}

TEST(BinaryScoring, RowsOfThirtyOverSixHundredDigits)
{
    const BinaryDiscipline binary;
    std::mt19937_64 rng(3);
    const std::string c = binary.generate({}, rng).content;
    const auto items = NumbersDiscipline::splitItems(c);
    ASSERT_EQ(items.size(), 600u);
    for (const auto& d : items)
        EXPECT_TRUE(d == "0" || d == "1");
    auto flip = [&](int i) { return items[i] == "0" ? "1" : "0"; };
    EXPECT_EQ(binary.score(c, c).score, 600);
    EXPECT_EQ(binary.score(c, with(c, {{29, flip(29)}})).score, 585);
    EXPECT_EQ(binary.score(c, with(c, {{29, flip(29)}, {30, flip(30)}})).score, 570);
    EXPECT_EQ(binary.score(c, with(c, {{0, flip(0)}, {29, " "}})).score, 570);
}

TEST(SpokenScoring, DigitsBeforeTheFirstMistakeCount)
{
    const SpokenDiscipline spoken;
    std::mt19937_64 rng(5);
    ContentOptions options;
    options.count = 200;
    const auto generated = spoken.generate(options, rng);
    EXPECT_EQ(generated.num, 200);
    EXPECT_EQ(spoken.memoriseMs(generated, 300000), 200000) << "one digit a second";
    const std::string& c = generated.content;
    const auto items = NumbersDiscipline::splitItems(c);
    auto flip = [&](int i) { return items[i] == "0" ? "1" : "0"; };

    const struct
    {
        const char* what;
        std::string answer;
        int score;
        int rightnum;
    } cases[] = {
        {"all right, padded to whole rows of 30", c + "| | | | | | | | | | ", 200, 200},
        {"mistake at digit 57", with(c, {{57, flip(57)}}), 57, 199},
        {"gap at digit 0", with(c, {{0, " "}}), 0, 199},
        {"only the first 10", joinFirst(c, 10), 10, 10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Score s = spoken.score(c, k.answer);
        EXPECT_EQ(s.score, k.score);
        EXPECT_EQ(s.rightnum, k.rightnum);
    }
}

TEST(NumbersContent, GeneratesDigitsAndPracticeAnswersOfTheSameShape)
{
    const NumbersDiscipline numbers;
    std::mt19937_64 rng(7);
    const auto generated = numbers.generate({}, rng);
    EXPECT_EQ(generated.num, 200);
    EXPECT_EQ(generated.lang, "cn");
    const auto items = NumbersDiscipline::splitItems(generated.content);
    ASSERT_EQ(items.size(), 200u);
    for (const auto& d : items)
        EXPECT_TRUE(d.size() == 1 && std::isdigit(static_cast<unsigned char>(d[0])));

    EXPECT_EQ(numbers.score(generated.content, numbers.practiceAnswer(generated.content, 1.0, rng)).rightnum, 200);
    EXPECT_EQ(numbers.score(generated.content, numbers.practiceAnswer(generated.content, 0.0, rng)).rightnum, 0);
    const int half = numbers.score(generated.content, numbers.practiceAnswer(generated.content, 0.5, rng)).rightnum;
    EXPECT_GT(half, 60);
    EXPECT_LT(half, 140);
}

TEST(DuelOutcome, ScoreThenRightCountThenQuickerAnswer)
{
    auto answer = [](int score, int right, int time) {
        AnswerRecord a;
        a.score = score;
        a.rightnum = right;
        a.answertime = time;
        return a;
    };
    EXPECT_EQ(MatchService::decideWinner(answer(180, 199, 9000), answer(160, 199, 1000)), "红方胜");
    EXPECT_EQ(MatchService::decideWinner(answer(0, 10, 9000), answer(0, 12, 9000)), "蓝方胜");
    EXPECT_EQ(MatchService::decideWinner(answer(40, 40, 5000), answer(40, 40, 6000)), "红方胜");
    EXPECT_EQ(MatchService::decideWinner(answer(40, 40, 7000), answer(40, 40, 6000)), "蓝方胜");
    EXPECT_EQ(MatchService::decideWinner(answer(40, 40, 6000), answer(40, 40, 6000)), "平局");
}

} // namespace

// The completed-challenges table asks for one discipline by these type names, compared as
// written; a discipline the server names otherwise could never be listed on its own.
TEST(DisciplineTypes, EveryDisciplineAnswersToTheTypeNameTheClientSends)
{
    const std::set<std::string> clientTypes{"card", "word", "Num", "Head", "history", "Binary", "Cxpic", "Jxpic", "Listen"};
    const DisciplineRegistry registry = DisciplineRegistry::standard();
    for (const Discipline* d : registry.all())
        EXPECT_TRUE(clientTypes.count(d->typeName())) << d->path() << " is listed as " << d->typeName();
}
