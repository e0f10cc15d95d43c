/*
 * Tests the practice opponent, which plays under a reserved name. The fixture starts the server
 * with short memorise and recall times, the opponent on with a 200 ms delay and 0.5 accuracy, and
 * logs alice in. practiceChallengeId finds the opponent's open challenge on the first page of the
 * open table. Because the opponent acts on its own timing, results are polled with waitFor.
 */
#include "platform_api.h"

#include <set>

namespace {

class PracticeTest : public ServerTest
{
protected:
    void SetUp() override
    {
        startServer({"--memorise-ms", "1000", "--recall-ms", "2000", "--practice-opponent", "on", "--opponent-delay-ms",
                     "200", "--opponent-accuracy", "0.5"});
        // The login reply is not checked; a failed login shows later as refused requests.
        alice.login("alice", "secret123");
    }

    std::string practiceChallengeId()
    {
        const auto table = alice.get("/NumPk/pk/op/90/qytype/1/page/1");
        // A reply without "data" gives an empty array, so nothing is found. The first row by the
        // opponent is taken.
        for (const auto& row : table.value("data", nlohmann::json::array()))
            if (row.value("senduser", "") == "陪练")
                return row.value("dzid", "");
        return {};
    }

    PlatformApi alice{m_server};
};

TEST_F(PracticeTest, KeepsAnAnsweredChallengeOpenAndReplacesItWhenTaken)
{
    std::string id;
    // The assignment inside the lambda keeps the last id seen, so the test can use it once waitFor
    // returns.
    ASSERT_TRUE(waitFor([&] { return !(id = practiceChallengeId()).empty(); }));

    const auto accepted = alice.get("/NumPk/pk/op/11/id/" + id);
    ASSERT_EQ(accepted.value("status", ""), "ok");
    const std::string content = alice.content(accepted);
    alice.get("/NumPk/pk/op/2");
    // The content goes back unchanged, a full correct answer, and the reply must name the
    // challenge just accepted.
    ASSERT_EQ(alice.submit(content).value("dzid", ""), id);

    const auto record = alice.get("/All/pk/op/91/id/" + id);
    ASSERT_EQ(record.value("status", ""), "ok");
    const auto& data = record.at("data");
    EXPECT_EQ(data.value("senduser", ""), "陪练");
    EXPECT_EQ(splitItems(data.value("senduseranswerdata", "")).size(), 200u);
    // The default of "200" makes a missing field fail, as does a perfect score.
    EXPECT_LT(std::stoi(data.value("senduserrightnum", "200")), 200) << "answers with the set accuracy";
    EXPECT_EQ(data.value("won", ""), "蓝方胜");

    std::string next;
    // The opponent puts up a new challenge with a different id once this one is taken.
    EXPECT_TRUE(waitFor([&] { return !(next = practiceChallengeId()).empty() && next != id; }));
}

TEST_F(PracticeTest, AcceptsAndAnswersAChallengeSomeoneInitiated)
{
    // Op 1 starts a new challenge. The content is submitted unchanged as alice's answer.
    const std::string content = alice.content(alice.get("/NumPk/pk/op/1"));
    alice.get("/NumPk/pk/op/2");
    const std::string id = alice.submit(content).value("dzid", "");
    ASSERT_FALSE(id.empty());

    nlohmann::json record;
    // The record only reads "ok" after the opponent has accepted and answered, so it is polled.
    ASSERT_TRUE(waitFor([&] { return (record = alice.get("/All/pk/op/91/id/" + id)).value("status", "") == "ok"; }));
    const auto& data = record.at("data");
    EXPECT_EQ(data.value("acceptuser", ""), "陪练");
    EXPECT_EQ(data.value("accept_pt", "").empty(), false);
    EXPECT_EQ(splitItems(data.value("acceptuseranswerdata", "")).size(), 200u);
    EXPECT_EQ(data.value("won", ""), "红方胜"); // a perfect answer beats one at half accuracy
}

TEST_F(PracticeTest, KeepsOneOpenChallengePerContentLanguage)
{
    // A multiset counts duplicates, so two open challenges in one language do not equal {"cn",
    // "en"}.
    auto languagesOf = [this](const std::string& path) {
        std::multiset<std::string> langs;
        const auto table = alice.get("/" + path + "/pk/op/90/qytype/1/page/1");
        for (const auto& row : table.value("data", nlohmann::json::array()))
            if (row.value("senduser", "") == "陪练")
                langs.insert(row.value("lang", ""));
        return langs;
    };
    const std::multiset<std::string> both{"cn", "en"};
    for (const std::string path : {"WordPk", "HistoryPk"})
        EXPECT_TRUE(waitFor([&] { return languagesOf(path) == both; })) << path;
    // NumPk has a single open challenge from the opponent.
    EXPECT_EQ(languagesOf("NumPk").size(), 1u);

    // The opponent also accepts and answers what a player initiates in English.
    const auto start = alice.get("/HistoryPk/pk/op/1/lang/en");
    ASSERT_EQ(start.value("status", ""), "ok");
    ASSERT_TRUE(start.at("data").is_object()); // 40 events, fewer names where a year repeats
    const auto recall = alice.get("/HistoryPk/pk/op/2");
    ASSERT_EQ(recall.at("data").size(), 40u);
    // The answer is a single space sent without enciphering; the test only needs a duel id back.
    const auto sent = alice.post("/HistoryPk/pk/", {{"op", "3"}, {"data", " "}});
    const std::string id = sent.value("dzid", "");
    ASSERT_FALSE(id.empty());
    nlohmann::json record;
    ASSERT_TRUE(waitFor([&] { return (record = alice.get("/All/pk/op/91/id/" + id)).value("status", "") == "ok"; }));
    EXPECT_EQ(record.at("data").value("acceptuser", ""), "陪练");
    // The stored content still holds all 40 years for the opponent to answer against.
    EXPECT_EQ(record.at("data").at("data").at("year").size(), 40u);
}

} // namespace
