// The server's virtual history dates: 40 invented events with years from 1000 to 2099, the
// content sent as an object in content order with repeated years kept, the shuffled recall,
// scoring (+1 / -0.5 / 0), the practice answers and the rules on the news page.

#include "disciplines/history_discipline.h"
#include "disciplines/numbers_discipline.h"
#include "json_order.h"
#include "web/web_pages.h"

#include <set>

#include <gtest/gtest.h>

using namespace kelvra::server;
using nlohmann::json;

namespace {

std::string dealt(const std::string& lang, std::uint64_t seed)
{
    // Fixed seed and language, so each test sees the same forty events on every run.
    std::mt19937_64 rng(seed);
    ContentOptions options;
    options.lang = lang;
    return HistoryDiscipline().generate(options, rng).content;
}

// A seed whose content has two events of the same year.
std::string withRepeatedYear()
{
    // Tries seeds from 1 upward and returns the first content in which a year repeats. The loop
    // ends only through that return.
    for (std::uint64_t seed = 1;; ++seed) {
        const std::string content = dealt("en", seed);
        std::set<std::string> years;
        const json stored = json::parse(content);
        // Stored events are [year, text] pairs under "events".
        for (const json& e : stored.at("events"))
            if (!years.insert(e.at(0).get<std::string>()).second)
                return content;
    }
}

} // namespace

TEST(HistoryServerContent, FortyInventedEventsSentInOrderWithRepeatedYears)
{
    const HistoryDiscipline history;
    // For both languages, every year must lie in 1000 to 2099 and every text must be distinct.
    for (const std::string lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        const std::string content = dealt(lang, 21);
        const json stored = json::parse(content);
        ASSERT_EQ(stored.at("events").size(), 40u);
        std::set<std::string> texts;
        for (const json& e : stored.at("events")) {
            const int year = std::stoi(e.at(0).get<std::string>());
            EXPECT_GE(year, 1000);
            EXPECT_LE(year, 2099);
            texts.insert(e.at(1).get<std::string>());
        }
        EXPECT_EQ(texts.size(), 40u); // every text once: the marking finds events by text
    }

    const std::string content = withRepeatedYear();
    // objectMembers reads the wire text's members in order and keeps duplicate keys, which a
    // parsed json object would merge. Each pair must match the stored event at the same index.
    const auto sent = kelvra::json_order::objectMembers(*history.wireContentText(content));
    const json events = json::parse(content).at("events");
    ASSERT_EQ(sent.size(), 40u); // the repeated year goes out twice
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].first, events[i].at(0).get<std::string>());
        EXPECT_EQ(sent[i].second, events[i].at(1).get<std::string>());
    }
}

TEST(HistoryServerContent, RecallIsAShuffleOfTheSameEvents)
{
    const HistoryDiscipline history;
    const std::string content = dealt("cn", 8);
    // recallOrder gives each event's year and text in the order the recall shows them.
    const auto recall = HistoryDiscipline::recallOrder(content);
    ASSERT_EQ(recall.size(), 40u);
    std::multiset<std::string> inContent, inRecall;
    bool moved = false;
    const json events = json::parse(content).at("events");
    for (size_t i = 0; i < 40; ++i) {
        inContent.insert(events[i].at(1).get<std::string>());
        inRecall.insert(recall[i].text);
        moved = moved || recall[i].text != events[i].at(1).get<std::string>();
    }
    // Equal multisets mean no text was lost or added. moved shows that the order actually changed.
    EXPECT_EQ(inContent, inRecall);
    EXPECT_TRUE(moved);

    ChallengeRecord c;
    c.content = content;
    json reply = json::object();
    // The recall data is the bare array of texts. The record holds parallel word and year arrays
    // in recall order, checked at the last index.
    history.addRecallMembers(reply, c);
    ASSERT_EQ(reply.at("data").size(), 40u);
    EXPECT_EQ(reply.at("data")[0].get<std::string>(), recall[0].text);
    json record = json::object();
    history.addRecordMembers(record, c);
    EXPECT_EQ(record.at("data").at("word")[39].get<std::string>(), recall[39].text);
    EXPECT_EQ(record.at("data").at("year")[39].get<std::string>(), recall[39].year);
}

TEST(HistoryServerScoring, RightAddsOneWrongTakesAHalfEmptyNothing)
{
    const HistoryDiscipline history;
    const std::string content = dealt("en", 5);
    const auto recall = HistoryDiscipline::recallOrder(content);
    // Forty cells, all blank except three: two right years and one wrong one. The wrong one is
    // 1500, or 1501 when 1500 is the right year.
    std::vector<std::string> answer(40, " ");
    answer[0] = recall[0].year;
    answer[1] = recall[1].year;
    answer[2] = recall[2].year == "1500" ? "1501" : "1500";
    std::string text;
    for (size_t i = 0; i < answer.size(); ++i)
        text += (i ? "|" : "") + answer[i];
    // Two right years minus half a point for one wrong gives 1.5. Blank cells cost nothing, and
    // 2/40 gives 5.00%.
    const Score s = history.score(content, text);
    EXPECT_EQ(s.score, 1.5);
    EXPECT_EQ(s.rightnum, 2);
    EXPECT_EQ(s.rate, "5.00%");
    // scoreText prints 1.5 as is and -2 with no fractional part.
    EXPECT_EQ(scoreText(s.score), "1.5");
    EXPECT_EQ(scoreText(-2), "-2");
    // An empty answer text scores zero.
    EXPECT_EQ(history.score(content, "").score, 0);
}

TEST(HistoryServerPractice, PerfectAndHopelessOpponents)
{
    const HistoryDiscipline history;
    const std::string content = dealt("cn", 6);
    std::mt19937_64 rng(2);
    // The perfect opponent scores all 40.
    EXPECT_EQ(history.score(content, history.practiceAnswer(content, 1.0, rng)).score, 40);
    const std::string none = history.practiceAnswer(content, 0.0, rng);
    // The hopeless answer still has forty '|'-separated items, so it is full length with none
    // right.
    EXPECT_EQ(NumbersDiscipline::splitItems(none).size(), 40u);
    EXPECT_EQ(history.score(content, none).rightnum, 0);
}

TEST(HistoryServerNews, ScoringRulesAreShown)
{
    // The generated news page must contain the history scoring heading and the half-point
    // deduction rule.
    const std::string news = web::newsPage({}, web::generatedNews());
    EXPECT_NE(news.find("虚拟历史记分规则"), std::string::npos);
    EXPECT_NE(news.find("每个错误年份扣0.5分"), std::string::npos);
}
