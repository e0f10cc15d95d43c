// The server keeps the time limits it deals, whatever the client's clocks say.
#include "platform_api.h"

#include <QUrl>

#include <thread>

namespace {

using namespace std::chrono_literals;

// Both limits at their shortest; the server allows 3 s beyond each for the network.
class DuelLimitsTest : public ServerTest
{
protected:
    void SetUp() override { startServer({"--memorise-ms", "1000", "--recall-ms", "1000"}); }

    // A challenge of carol's, answered in time and open for others.
    std::string openChallenge(PlatformApi& carol, std::string& content)
    {
        const auto initiated = carol.get("/NumPk/pk/op/1");
        content = carol.content(initiated);
        EXPECT_EQ(carol.get("/NumPk/pk/op/2").value("status", ""), "ok");
        const auto sent = carol.submit(content);
        EXPECT_EQ(sent.value("pkcore", ""), "200") << sent.dump();
        return sent.value("dzid", "");
    }
};

TEST_F(DuelLimitsTest, LateAnswersScoreNothingAndTheDuelStillEnds)
{
    PlatformApi alice(m_server), bob(m_server), carol(m_server);
    for (auto [api, name] : {std::pair{&alice, "alice"}, {&bob, "bob"}, {&carol, "carol"}})
        ASSERT_EQ(api->login(name, "secret123").value("status", ""), "ok");
    std::string carolContent;
    const std::string dzid = openChallenge(carol, carolContent);

    // Bob accepts and starts recall; asking for the content again neither deals it anew nor
    // restarts his clock.
    ASSERT_EQ(bob.get("/NumPk/pk/op/11/id/" + dzid).value("status", ""), "ok");
    ASSERT_EQ(bob.get("/NumPk/pk/op/2").value("status", ""), "ok");
    const auto again = bob.get("/NumPk/pk/op/11/id/" + dzid);
    EXPECT_EQ(again.value("status", ""), "fail");
    EXPECT_EQ(again.value("message", ""), "你已接受该挑战，不能重新获取题目");
    EXPECT_EQ(bob.get("/NumPk/pk/op/2").value("status", ""), "ok");

    // Alice deals herself a challenge and never starts recall.
    const auto initiated = alice.get("/NumPk/pk/op/1");
    const std::string aliceContent = alice.content(initiated);

    // Bob answers perfectly 2 s after recall limit and grace.
    std::this_thread::sleep_for(6s);
    const auto late = bob.submit(carolContent);
    EXPECT_EQ(late.value("status", ""), "ok") << late.dump();
    EXPECT_NE(late.value("message", ""), "发起挑战成功");
    EXPECT_EQ(late.value("pkcore", ""), "0");
    EXPECT_EQ(late.value("rightnum", ""), "0");
    EXPECT_EQ(late.value("answertime", ""), "1000");
    const auto record = bob.get("/All/pk/op/91/id/" + dzid);
    ASSERT_EQ(record.value("status", ""), "ok") << record.dump();
    EXPECT_EQ(record.at("data").value("won", ""), "红方胜");
    EXPECT_EQ(record.at("data").value("acceptuseranswerdata", ""), carolContent) << "kept as sent";

    // Alice, past memorising, recall and both graces, also gets nothing; her challenge is
    // still offered to others.
    std::this_thread::sleep_for(3s);
    const auto sent = alice.submit(aliceContent);
    EXPECT_EQ(sent.value("message", ""), "发起挑战成功") << sent.dump();
    EXPECT_EQ(sent.value("pkcore", ""), "0");
    EXPECT_EQ(sent.value("answertime", ""), "1000");
    EXPECT_EQ(carol.get("/NumPk/pk/op/90/qytype/1/page/1").value("count", ""), "1");
}

TEST_F(DuelLimitsTest, AnswerTimeIsMeasuredByTheServerFromTheStartOfRecall)
{
    PlatformApi alice(m_server);
    ASSERT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
    const std::string content = alice.content(alice.get("/NumPk/pk/op/1"));
    ASSERT_EQ(alice.get("/NumPk/pk/op/2").value("status", ""), "ok");
    std::this_thread::sleep_for(400ms);
    // A second start of recall is not a new start.
    ASSERT_EQ(alice.get("/NumPk/pk/op/2").value("status", ""), "ok");
    const auto sent = alice.submit(content);
    EXPECT_EQ(sent.value("pkcore", ""), "200");
    EXPECT_GE(std::stoi(sent.value("answertime", "0")), 400);
}

TEST_F(DuelLimitsTest, HeadChangesNoDuel)
{
    PlatformApi alice(m_server), carol(m_server);
    ASSERT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
    ASSERT_EQ(carol.login("carol", "secret123").value("status", ""), "ok");
    std::string content;
    const std::string dzid = openChallenge(carol, content);

    httplib::Client client("127.0.0.1", QUrl(m_server.baseUrl()).port());
    const httplib::Headers cookie{{"Cookie", alice.cookie()}};
    for (const std::string& path :
         {std::string("/NumPk/pk/op/1"), "/NumPk/pk/op/11/id/" + dzid, std::string("/NumPk/pk/op/2")}) {
        SCOPED_TRACE(path);
        const auto result = client.Head(path.c_str(), cookie);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 405);
    }
    // Nothing was dealt to alice, and carol's challenge is still open.
    EXPECT_EQ(alice.get("/NumPk/pk/op/2").value("status", ""), "fail");
    EXPECT_EQ(alice.get("/NumPk/pk/op/90/qytype/1/page/1").value("count", ""), "1");
    ASSERT_TRUE(client.Head("/news"));
    EXPECT_EQ(client.Head("/news")->status, 200);
}

} // namespace
