// Two server processes on one PostgreSQL database, as behind a load balancer: a login made
// through one serves on the other, and simultaneous accepts and answers through both still
// give every challenge one acceptor and one answer per role.
#include "platform_api.h"
#include "test_database.h"

#include <atomic>
#include <thread>

namespace {

class SharedPostgres : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_first.start()) << m_first.output().toStdString();
        ASSERT_TRUE(m_second.start()) << m_second.output().toStdString();
        ASSERT_TRUE(m_first.addUser("alice", "secret123"));
    }

    // A challenge alice has initiated, recalled and submitted through the given process.
    std::string openChallenge(const ServerProcess& through)
    {
        PlatformApi alice(through);
        EXPECT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
        const std::string content = alice.content(alice.get("/NumPk/pk/op/1"));
        alice.get("/NumPk/pk/op/2");
        return alice.submit(content).value("dzid", "");
    }

    std::string query(const std::string& sql) const
    {
        return TestDatabase::queryText(m_first.databasePath().toStdString(), sql);
    }

    ServerProcess m_first;
    ServerProcess m_second{m_first};
};

TEST_F(SharedPostgres, ALoginAndADuelStartedOnOneProcessContinueOnTheOther)
{
    PlatformApi onFirst(m_first), onSecond(m_second);
    ASSERT_EQ(onFirst.login("alice", "secret123").value("status", ""), "ok");
    onSecond.setCookie(onFirst.cookie());
    EXPECT_EQ(onSecond.get("/NumPk/pk/op/90/qytype/1/page/1").value("status", ""), "ok");

    const std::string content = onFirst.content(onFirst.get("/NumPk/pk/op/1"));
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(onSecond.get("/NumPk/pk/op/2").value("status", ""), "ok");
    EXPECT_EQ(onFirst.submit(content).value("message", ""), "发起挑战成功");
    EXPECT_NE(onSecond.submit(content).value("status", "ok"), "ok") << "an answer counts once";
}

TEST_F(SharedPostgres, SimultaneousAcceptsAndAnswersThroughBothGiveOneWinnerEach)
{
    constexpr int kChallenges = 4;
    constexpr int kContenders = 3; // users per challenge, each logged in through both processes
    std::vector<std::string> ids;
    for (int c = 0; c < kChallenges; ++c) {
        ids.push_back(openChallenge(c % 2 ? m_second : m_first));
        ASSERT_FALSE(ids.back().empty());
    }
    struct Contender
    {
        std::string user;
        std::string challenge;
        const ServerProcess* through;
        std::unique_ptr<PlatformApi> api;
        nlohmann::json reply;
    };
    std::vector<Contender> contenders;
    for (int c = 0; c < kChallenges; ++c)
        for (int u = 0; u < kContenders; ++u) {
            const std::string user = "p" + std::to_string(c) + "_" + std::to_string(u);
            ASSERT_TRUE(m_first.addUser(QString::fromStdString(user), "secret123"));
            for (const ServerProcess* through : {&m_first, &m_second}) {
                contenders.push_back({user, ids[c], through, std::make_unique<PlatformApi>(*through), {}});
                ASSERT_EQ(contenders.back().api->login(user, "secret123").value("status", ""), "ok");
            }
        }

    // Every contender asks for its challenge at the same moment.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (Contender& c : contenders)
        threads.emplace_back([&c, &ready, total = static_cast<int>(contenders.size())] {
            ++ready;
            while (ready < total)
                std::this_thread::yield();
            c.reply = c.api->get("/NumPk/pk/op/11/id/" + c.challenge);
        });
    for (auto& t : threads)
        t.join();
    threads.clear();

    std::vector<Contender*> winners;
    for (const std::string& id : ids) {
        int taken = 0;
        for (Contender& c : contenders)
            if (c.challenge == id && c.reply.value("status", "") == "ok") {
                ++taken;
                winners.push_back(&c);
            }
        EXPECT_EQ(taken, 1) << "challenge " << id;
    }
    ASSERT_EQ(winners.size(), static_cast<size_t>(kChallenges));

    // Each winner answers twice at once, through both processes on the one session.
    std::vector<std::unique_ptr<PlatformApi>> twins;
    std::vector<nlohmann::json> answers(2 * winners.size());
    for (size_t w = 0; w < winners.size(); ++w) {
        PlatformApi& api = *winners[w]->api;
        ASSERT_EQ(api.get("/NumPk/pk/op/2").value("status", ""), "ok");
        twins.push_back(std::make_unique<PlatformApi>(winners[w]->through == &m_first ? m_second : m_first));
        twins.back()->setCookie(api.cookie());
    }
    ready = 0;
    for (size_t w = 0; w < winners.size(); ++w) {
        const std::string content = winners[w]->api->content(winners[w]->reply);
        for (int twin = 0; twin < 2; ++twin)
            threads.emplace_back([&, w, twin, content, total = static_cast<int>(answers.size())] {
                ++ready;
                while (ready < total)
                    std::this_thread::yield();
                answers[2 * w + twin] = (twin ? *twins[w] : *winners[w]->api).submit(content);
            });
    }
    for (auto& t : threads)
        t.join();
    for (size_t w = 0; w < winners.size(); ++w)
        EXPECT_EQ((answers[2 * w].value("status", "") == "ok") + (answers[2 * w + 1].value("status", "") == "ok"), 1)
            << answers[2 * w].dump() << answers[2 * w + 1].dump();

    // Nothing is left half-done: every challenge completed by its one acceptor, one answer per role.
    EXPECT_EQ(query("SELECT status, COUNT(*) FROM challenges GROUP BY status"),
              "completed\n" + std::to_string(kChallenges) + "\n");
    EXPECT_EQ(query("SELECT role, COUNT(*) FROM answers GROUP BY role ORDER BY role"),
              "acceptor\n" + std::to_string(kChallenges) + "\nsender\n" + std::to_string(kChallenges) + "\n");
    for (const Contender* w : winners)
        EXPECT_EQ(
            query("SELECT u.name FROM challenges c JOIN users u ON u.id = c.acceptor_id WHERE c.id = " + w->challenge),
            w->user + "\n");
}

} // namespace
