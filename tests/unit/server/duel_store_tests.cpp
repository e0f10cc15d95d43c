// The duel's state changes as the store makes them: each is one conditional statement, so two
// connections to one file (as two server processes would hold) cannot both win.
#include "core/server_settings.h"
#include "disciplines/discipline_registry.h"
#include "match/match_service.h"
#include "store/database.h"
#include "test_database.h"
#include "store/database_lock.h"
#include "store/statement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace kelvra::server;

namespace {

// A server's clock: milliseconds since the epoch.
constexpr std::int64_t kNow = 1'760'000'000'000;

// The fixture opens two connections to one database file, standing for two server processes, and
// creates three users through the first connection.
class DuelStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        m_dir = std::filesystem::temp_directory_path() / ("kelvra-duel-store-" + std::to_string(random()));
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "duels.db").string();
        m_database = std::make_unique<TestDatabase>(m_path);
        m_first = openDatabase(m_database->address());
        m_second = openDatabase(m_database->address());
        // Users are created in the order alice, bob, carol, so m_users[0..2] hold their ids in
        // that order.
        for (const char* name : {"alice", "bob", "carol"})
            m_users.push_back(*m_first->createUser(name, "s", "h", 1, 0));
    }
    void TearDown() override
    {
        // Both connections are closed before the TestDatabase goes and before the folder is
        // removed.
        m_first.reset();
        m_second.reset();
        m_database.reset();
        std::filesystem::remove_all(m_dir);
    }

    // A challenge of alice's that she has answered, waiting for an acceptor.
    std::int64_t openChallenge()
    {
        ChallengeRecord c;
        c.discipline = "NumPk";
        c.senderId = m_users[0];
        c.senderPt = "pcPro";
        c.content = "1|2";
        c.lang = "cn";
        c.pktime = 1000;
        c.mmtime = 1000;
        c.num = 2;
        // The challenge is stored as playing, and the sender's answer is then recorded, leaving it
        // waiting for an acceptor.
        c.status = challenge_status::playing;
        c.createdAt = 100;
        const std::int64_t id = m_first->insertChallenge(c);
        // The sender's answer is stored with no result yet.
        EXPECT_EQ(m_first->recordAnswer(answer(id, roles::sender), m_users[0], {}), Database::AnswerStored::Stored);
        return id;
    }

    // The same answer text, rate and time 200 serve either role; completedAt is later expected to
    // come from this submittedAt.
    static AnswerRecord answer(std::int64_t challenge, const std::string& role)
    {
        AnswerRecord a;
        a.challengeId = challenge;
        a.role = role;
        a.answer = "1|2";
        a.rate = "100.00%";
        a.submittedAt = 200;
        return a;
    }

    std::filesystem::path m_dir;
    std::string m_path;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Database> m_first;
    std::unique_ptr<Database> m_second;
    std::vector<std::int64_t> m_users; // alice, bob, carol
};

TEST_F(DuelStoreTest, OnlyOneConnectionTakesAnOpenChallenge)
{
    const std::int64_t id = openChallenge();
    const std::int64_t now = kNow;
    const std::int64_t grace = MatchService::kStaleGraceMs;
    // Accepting takes the challenge only for a user other than the sender and only while it is not
    // already taken, whichever connection asks.
    EXPECT_FALSE(m_first->acceptChallenge(id, m_users[0], "pcPro", now, grace)) << "the sender's own";
    EXPECT_TRUE(m_first->acceptChallenge(id, m_users[1], "pcPro", now, grace));
    EXPECT_FALSE(m_second->acceptChallenge(id, m_users[2], "pcPro", now, grace));
    // Bob asking again one millisecond later is still refused, and the recorded acceptance keeps
    // its first time.
    EXPECT_FALSE(m_second->acceptChallenge(id, m_users[1], "pcPro", now + 1, grace)) << "dealt again";
    const auto taken = m_second->findChallenge(id);
    EXPECT_EQ(taken->acceptorId, m_users[1]);
    EXPECT_EQ(taken->acceptedAt, now);

    // Abandoned past both limits and the grace, it is open again, for one of the two.
    const std::int64_t later = now + 1000 + 1000 + grace + 1;
    EXPECT_TRUE(m_second->acceptChallenge(id, m_users[2], "pcPro", later, grace));
    EXPECT_FALSE(m_first->acceptChallenge(id, m_users[1], "pcPro", later, grace));
    // The one who abandoned it can no longer answer it.
    EXPECT_EQ(m_first->recordAnswer(answer(id, roles::acceptor), m_users[1], "蓝方胜"),
              Database::AnswerStored::NotInPlay);
}

TEST_F(DuelStoreTest, AnswersCountOncePerRoleAndOnlyInTheirState)
{
    const std::int64_t id = openChallenge();
    // The sender answered already; an acceptor before accepting is not in play.
    EXPECT_EQ(m_second->recordAnswer(answer(id, roles::sender), m_users[0], {}),
              Database::AnswerStored::AlreadyAnswered);
    EXPECT_EQ(m_second->recordAnswer(answer(id, roles::acceptor), m_users[1], "蓝方胜"),
              Database::AnswerStored::NotInPlay);
    EXPECT_FALSE(m_first->findAnswer(id, roles::acceptor));

    ASSERT_TRUE(m_first->acceptChallenge(id, m_users[1], "pcPro", kNow, MatchService::kStaleGraceMs));
    // After bob accepts, carol answering as acceptor is still not in play.
    EXPECT_EQ(m_second->recordAnswer(answer(id, roles::acceptor), m_users[2], "蓝方胜"),
              Database::AnswerStored::NotInPlay)
        << "not the acceptor";
    // The acceptor's answer carries the result, which completes the challenge and sets won and
    // completedAt.
    EXPECT_EQ(m_second->recordAnswer(answer(id, roles::acceptor), m_users[1], "蓝方胜"),
              Database::AnswerStored::Stored);
    // A second acceptor answer is refused, and the result stays the one stored first.
    EXPECT_EQ(m_first->recordAnswer(answer(id, roles::acceptor), m_users[1], "红方胜"),
              Database::AnswerStored::AlreadyAnswered);
    const auto done = m_first->findChallenge(id);
    EXPECT_EQ(done->status, challenge_status::completed);
    EXPECT_EQ(done->won, "蓝方胜");
    EXPECT_EQ(done->completedAt, 200);
    // Completed, it is never taken again, however old.
    EXPECT_FALSE(m_first->acceptChallenge(id, m_users[2], "pcPro", 1LL << 50, MatchService::kStaleGraceMs));
}

TEST_F(DuelStoreTest, RecallStartsOnce)
{
    const std::int64_t id = openChallenge();
    m_first->createSession("t", m_users[1], "pcPro", 0);
    // Session "t" belongs to bob and points at the challenge in the acceptor role.
    m_first->setCurrentChallenge("t", "NumPk", id, roles::acceptor, 1000);
    EXPECT_TRUE(m_first->setRecallStart("t", "NumPk", 2000, 5));
    // Only the first setRecallStart succeeds; the second connection's later time and value are
    // refused and do not overwrite the first ones.
    EXPECT_FALSE(m_second->setRecallStart("t", "NumPk", 9000, 7));
    EXPECT_EQ(m_first->currentChallenge("t", "NumPk")->recallStartedAt, 2000);
    EXPECT_EQ(m_first->currentChallenge("t", "NumPk")->memoriseMs, 5);
}

TEST_F(DuelStoreTest, OneServingProcessPerFile)
{
    // While `held` exists, a second lock on the same path must throw a StoreError whose message
    // names the path; reaching FAIL means no exception was thrown.
    DatabaseLock held(m_path);
    try {
        DatabaseLock second(m_path);
        FAIL() << "a second lock on one file";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(m_path), std::string::npos) << e.what();
    }
}

} // namespace
