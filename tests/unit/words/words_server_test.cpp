// The server's random words: the built-in lists, a deal of 100 distinct words per language,
// column scoring (20 / 10 / 0, a short column per word), the practice answers and the rules
// on the news page.

#include "disciplines/numbers_discipline.h"
#include "disciplines/word_lists.h"
#include "disciplines/words_discipline.h"
#include "web/web_pages.h"

#include <set>

#include <gtest/gtest.h>

using namespace kelvra::server;

namespace {

std::string join(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? "|" : "") + items[i];
    return text;
}

// Deals the Words content for one language from a seeded mt19937_64 and splits it on '|'. The same
// seed gives the same deal.
std::vector<std::string> dealt(const std::string& lang, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    ContentOptions options;
    options.lang = lang;
    return NumbersDiscipline::splitItems(WordsDiscipline().generate(options, rng).content);
}

} // namespace

TEST(WordsServerContent, ListsHoldAThousandDistinctWordsAndADealHasAHundred)
{
    // Each list must hold at least 1000 distinct words. No word may contain '|', which separates
    // the items, or a space, which the answers use for an empty cell and after the X mark.
    for (const std::string lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        const auto& list = word_lists::words(lang);
        const std::set<std::string> distinct(list.begin(), list.end());
        EXPECT_GE(list.size(), 1000u);
        EXPECT_EQ(distinct.size(), list.size());
        for (const std::string& w : list)
            EXPECT_TRUE(w.find('|') == std::string::npos && w.find(' ') == std::string::npos) << w;

        const std::vector<std::string> words = dealt(lang, 11);
        ASSERT_EQ(words.size(), 100u);
        EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 100u);
        for (const std::string& w : words)
            EXPECT_TRUE(distinct.count(w)) << w;
    }
    // Different seeds must give different deals. The first English word must be plain lowercase a
    // to z.
    EXPECT_NE(dealt("cn", 1), dealt("cn", 2));
    EXPECT_EQ(word_lists::words("en").front().find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
}

TEST(WordsServerScoring, ColumnsOfTwentyAsTheSheetShowsThem)
{
    const WordsDiscipline words;
    const std::vector<std::string> c = dealt("en", 3);
    const std::string content = join(c);
    auto with = [&c](std::initializer_list<std::pair<int, std::string>> changes) {
        std::vector<std::string> a = c;
        for (const auto& [i, text] : changes)
            a[i] = text;
        return join(a);
    };
    // Column 1 holds words 1, 6, 11, ... (indices 0, 5, 10, ...).
    struct Case
    {
        std::string answer;
        double score;
        int rightnum;
    } cases[] = {
        {content, 100, 100},
        {with({{0, "X " + c[0] + "s"}}), 90, 99},
        {with({{0, " "}}), 90, 99},
        {with({{0, " "}, {5, " "}}), 80, 98},        // two mistakes in one column
        {with({{0, " "}, {1, " "}}), 80, 98},        // one mistake in each of two columns
        {with({{1, c[1] + "x"}, {6, " "}}), 80, 98}, // a misspelling scores nothing
        {with({{0, "X " + c[0]}}), 90, 99},          // the wrong mark makes it wrong
        {join(std::vector<std::string>(100, " ")), 0, 0},
        {join({c.begin(), c.begin() + 50}), 0, 50}, // a short answer leaves every column incomplete
    };
    for (const Case& k : cases) {
        const Score s = words.score(content, k.answer);
        EXPECT_EQ(s.score, k.score) << k.answer;
        EXPECT_EQ(s.rightnum, k.rightnum);
    }
    // Rate is right words over 100 as a percentage with two decimals.
    EXPECT_EQ(words.score(content, content).rate, "100.00%");
}

TEST(WordsServerScoring, AShortColumnScoresPerWord)
{
    // 97 words: columns 3, 4 and 5 hold 19 words each and score one point per right word.
    std::vector<std::string> c = dealt("cn", 5);
    c.resize(97);
    std::vector<std::string> a = c;
    a[2] = " ";
    // scoreColumns takes the split content and answer directly. With 97 words, columns 1 and 2
    // keep 20 words and columns 3 to 5 keep 19. Blanking index 2 costs column 3 one point, so it
    // scores 18.
    const Score s = WordsDiscipline::scoreColumns(c, a);
    EXPECT_EQ(s.score, 20 + 20 + 18 + 19 + 19);
}

TEST(WordsServerPractice, AnswersAreRightWrongOrEmptyAtTheAccuracy)
{
    const WordsDiscipline words;
    const std::string content = join(dealt("en", 9));
    std::mt19937_64 rng(4);
    // At accuracy 1.0 every practice item is right. At 0.0 none is, and each of the 100 items is
    // either empty or starts with "X ".
    EXPECT_EQ(words.score(content, words.practiceAnswer(content, 1.0, rng)).rightnum, 100);
    const std::vector<std::string> none = NumbersDiscipline::splitItems(words.practiceAnswer(content, 0.0, rng));
    ASSERT_EQ(none.size(), 100u);
    EXPECT_EQ(words.score(content, join(none)).rightnum, 0);
    for (const std::string& item : none)
        EXPECT_TRUE(item.empty() || item.rfind("X ", 0) == 0) << item;
}

TEST(WordsServerNews, ScoringRulesAreShown)
{
    // The news page, built with an empty first argument from the generated news, must carry the
    // words scoring heading and the 20/10 rule text.
    const std::string news = web::newsPage({}, web::generatedNews());
    EXPECT_NE(news.find("随机词汇记分规则"), std::string::npos);
    EXPECT_NE(news.find("全对得20分，错一个（含漏填）得10分"), std::string::npos);
}
