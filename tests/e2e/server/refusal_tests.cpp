#include "platform_api.h"

#include <QUrl>

#include "data_cipher.h"

#include <functional>
#include <thread>

namespace {

class RefusalTest : public ServerTest
{
protected:
    void SetUp() override
    {
        startServer({"--memorise-ms", "1000", "--recall-ms", "2000"});
        alice.login("alice", "secret123");
        bob.login("bob", "secret123");
        carol.login("carol", "secret123");
    }

    // Alice initiates and submits; the challenge is open.
    std::string openChallenge()
    {
        const std::string content = alice.content(alice.get("/NumPk/pk/op/1"));
        alice.get("/NumPk/pk/op/2");
        return alice.submit(content).value("dzid", "");
    }

    static void expectRefused(const nlohmann::json& reply, const std::string& message = {})
    {
        EXPECT_NE(reply.value("status", "ok"), "ok") << reply.dump();
        EXPECT_FALSE(reply.value("message", "").empty()) << reply.dump();
        if (!message.empty()) {
            EXPECT_EQ(reply.value("message", ""), message);
        }
    }

    PlatformApi alice{m_server}, bob{m_server}, carol{m_server};
};

TEST_F(RefusalTest, EveryDuelRouteNeedsALogin)
{
    const std::string id = openChallenge();
    PlatformApi stranger(m_server);
    for (const std::string& path :
         std::vector<std::string>{"/NumPk/pk/op/90/qytype/1/page/1", "/NumPk/pk/op/1", "/NumPk/pk/op/11/id/" + id,
                                  "/NumPk/pk/op/2", "/All/pk/op/91/id/" + id, "/All/pk/op/92/qytype/0/page/1"}) {
        SCOPED_TRACE(path);
        expectRefused(stranger.get(path), "没有登录或登录已过期");
        EXPECT_EQ(stranger.get(path).value("status", ""), "fail");
    }
    expectRefused(stranger.submit("1|2|3"), "没有登录或登录已过期");

    // A made-up cookie is no better.
    httplib::Client client(QUrl(m_server.baseUrl()).host().toStdString(), QUrl(m_server.baseUrl()).port());
    auto forged = client.Get("/NumPk/pk/op/1", {{"Cookie", "KELVRA_SESSION=" + std::string(64, 'a')}});
    ASSERT_TRUE(forged);
    EXPECT_EQ(nlohmann::json::parse(forged->body).value("message", ""), "没有登录或登录已过期");
}

TEST_F(RefusalTest, AcceptingIsRefusedForOwnTakenFinishedOrUnknownChallenges)
{
    const std::string id = openChallenge();
    expectRefused(alice.get("/NumPk/pk/op/11/id/" + id)); // own challenge
    ASSERT_EQ(bob.get("/NumPk/pk/op/11/id/" + id).value("status", ""), "ok");
    expectRefused(carol.get("/NumPk/pk/op/11/id/" + id)); // taken by bob

    ASSERT_EQ(bob.submit("").value("status", ""), "ok");
    expectRefused(bob.get("/NumPk/pk/op/11/id/" + id)); // finished
    expectRefused(carol.get("/NumPk/pk/op/11/id/" + id));

    for (const std::string& bad :
         std::vector<std::string>{"999999", "abc", "-1", "0", "12x", "99999999999999999999999"})
        expectRefused(carol.get("/NumPk/pk/op/11/id/" + bad));

    // A challenge still being played by its sender is not offered.
    alice.get("/NumPk/pk/op/1");
    const auto table = carol.get("/NumPk/pk/op/90/qytype/1/page/1");
    EXPECT_EQ(table.value("count", ""), "0");
}

TEST_F(RefusalTest, OnlyOneOfSeveralSimultaneousAcceptorsGetsTheChallenge)
{
    const std::vector<std::string> names = {"bob", "carol", "dave", "erin"};
    for (size_t i = 2; i < names.size(); ++i)
        ASSERT_TRUE(m_server.addUser(QString::fromStdString(names[i]), "secret123"));
    std::vector<std::unique_ptr<PlatformApi>> players;
    for (const auto& name : names) {
        players.push_back(std::make_unique<PlatformApi>(m_server));
        ASSERT_EQ(players.back()->login(name, "secret123").value("status", ""), "ok");
    }
    for (int round = 0; round < 3; ++round) {
        const std::string id = openChallenge();
        std::vector<nlohmann::json> replies(players.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < players.size(); ++i)
            threads.emplace_back([&, i] { replies[i] = players[i]->get("/NumPk/pk/op/11/id/" + id); });
        for (auto& t : threads)
            t.join();
        int accepted = 0;
        for (const auto& reply : replies)
            accepted += reply.value("status", "") == "ok";
        EXPECT_EQ(accepted, 1) << "round " << round;
    }
}

TEST_F(RefusalTest, RecallAndSubmitNeedAStartedChallengeAndCountOnce)
{
    expectRefused(bob.get("/NumPk/pk/op/2"));
    expectRefused(bob.submit("1|2|3"));

    const std::string content = alice.content(alice.get("/NumPk/pk/op/1"));
    ASSERT_EQ(alice.get("/NumPk/pk/op/2").value("status", ""), "ok");
    expectRefused(alice.post("/NumPk/pk/", {{"op", "3"}})); // no data
    expectRefused(alice.post("/NumPk/pk/", {{"op", "3"}, {"data", "not enciphered"}}));
    expectRefused(alice.post("/NumPk/pk/", {{"op", "7"}, {"data", "x"}}));
    ASSERT_EQ(alice.submit(content).value("message", ""), "发起挑战成功");
    expectRefused(alice.submit(content));       // second submission
    expectRefused(alice.get("/NumPk/pk/op/2")); // recall again after submitting
}

// An answer that deciphers to bytes that are not text is refused the same on either store,
// and the player may still hand in a readable one.
TEST_F(RefusalTest, AnswersThatAreNotTextAreRefusedAsUnreadable)
{
    const std::string content = alice.content(alice.get("/NumPk/pk/op/1"));
    ASSERT_EQ(alice.get("/NumPk/pk/op/2").value("status", ""), "ok");
    const std::string notText[] = {
        "1|\xff|3",                // not UTF-8
        "1|\xed\xa0\x80|3",        // a surrogate half, as CESU-8 writes it
        std::string("1|2\0|3", 6), // a NUL byte
    };
    for (const std::string& answer : notText) {
        SCOPED_TRACE(::testing::PrintToString(answer));
        expectRefused(alice.submit(answer), "答案数据无法解密");
    }
    EXPECT_EQ(alice.submit(content).value("message", ""), "发起挑战成功");
}

TEST_F(RefusalTest, ResultRecordOnlyForFinishedChallenges)
{
    const std::string id = openChallenge();
    expectRefused(bob.get("/All/pk/op/91/id/" + id)); // open
    ASSERT_EQ(bob.get("/NumPk/pk/op/11/id/" + id).value("status", ""), "ok");
    expectRefused(bob.get("/All/pk/op/91/id/" + id)); // accepted, not answered
    expectRefused(bob.get("/All/pk/op/91/id/424242"));
    expectRefused(bob.get("/All/pk/op/91/id/x1"));
    bob.submit("");
    EXPECT_EQ(bob.get("/All/pk/op/91/id/" + id).value("status", ""), "ok");
}

// The client reads every member of its route before it looks at "status"; a refusal lacking
// one would show as a parse failure instead of the server's reason.
TEST_F(RefusalTest, RefusalsCarryEveryMemberTheClientReads)
{
    const std::vector<std::string> content = {"status", "message", "pktime", "data"};
    const std::vector<std::string> recall = {"status", "mmtime", "message"};
    const std::vector<std::string> submit = {"message", "pkcore", "rightnum", "rate", "answertime", "dzid"};
    const std::vector<std::string> listing = {"status", "message", "count", "page", "data"};
    PlatformApi stranger(m_server);
    struct Case
    {
        const char* what;
        std::function<nlohmann::json()> request;
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {"op 2 with nothing started", [&] { return bob.get("/NumPk/pk/op/2"); }, recall},
        {"op 2 posted with nothing started",
         [&] {
             return bob.post("/ListenPk/pk/", {{"op", "2"}});
         },
         recall},
        {"op 3 with nothing started", [&] { return bob.submit("1|2|3"); }, submit},
        {"op 3 undecipherable",
         [&] {
             bob.get("/BinaryPk/pk/op/1");
             return bob.post("/BinaryPk/pk/", {{"op", "3"}, {"data", "not enciphered"}});
         },
         submit},
        {"op 3 without login", [&] { return stranger.submit("1"); }, submit},
        {"op 1 without login", [&] { return stranger.get("/NumPk/pk/op/1"); }, content},
        {"op 11 of an unknown id", [&] { return carol.get("/NumPk/pk/op/11/id/424242"); }, content},
        {"op 11 of an unknown discipline", [&] { return carol.get("/NopePk/pk/op/11/id/1"); }, content},
        {"op 90 of a bad page", [&] { return carol.get("/NumPk/pk/op/90/qytype/1/page/0"); }, listing},
        {"op 91 of an unknown id", [&] { return carol.get("/All/pk/op/91/id/424242"); }, {"status", "message", "data"}},
        {"op 92 without login", [&] { return stranger.get("/All/pk/op/92/qytype/0/page/1"); }, listing},
        {"op 92 of a bad page", [&] { return carol.get("/All/pk/dztype/Num/op/92/qytype/0/page/x"); }, listing},
        {"login with a wrong password", [&] { return stranger.login("alice", "wrong-one"); }, {"status", "message"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const nlohmann::json reply = c.request();
        ASSERT_TRUE(reply.is_object()) << reply.dump();
        expectRefused(reply);
        for (const std::string& member : c.members)
            EXPECT_TRUE(reply.contains(member)) << member << " in " << reply.dump();
        // Listings read "data" as an array whenever "status" is not "fail".
        if (c.members == listing) {
            EXPECT_TRUE(reply.at("data").is_array()) << reply.dump();
        }
    }
}

TEST_F(RefusalTest, BadPathsAndPagesGetJsonErrors)
{
    const auto unknown = alice.get("/NopePk/pk/op/1");
    EXPECT_EQ(alice.lastStatus(), 404);
    EXPECT_EQ(unknown.value("status", ""), "error");
    alice.get("/no/such/page");
    EXPECT_EQ(alice.lastStatus(), 404);
    for (const std::string& page : std::vector<std::string>{"0", "x", "-2", ""})
        expectRefused(alice.get("/NumPk/pk/op/90/qytype/1/page/" + page));
}

} // namespace
