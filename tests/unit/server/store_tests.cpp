// The SQLite store: schema upgrades of files written by older servers, the current challenge
// kept per login and discipline, and content text kept as written.
#include "store/sqlite_database.h"
#include "test_database.h"
#include "store/statement.h"

#include "json_order.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <random>

using namespace kelvra::server;

namespace {

// The tables as the first counted generation wrote them: the current challenge sat in the
// session row, one per login.
const char* const kGeneration1Tables = R"sql(
CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, pw_salt BLOB NOT NULL,
    pw_hash BLOB NOT NULL, pw_iterations INTEGER NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE sessions (token TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), pt TEXT NOT NULL,
    challenge_id INTEGER REFERENCES challenges(id), role TEXT, started_at INTEGER, recall_started_at INTEGER,
    created_at INTEGER NOT NULL, last_seen INTEGER NOT NULL);
CREATE TABLE challenges (id INTEGER PRIMARY KEY, discipline TEXT NOT NULL, sender_id INTEGER NOT NULL REFERENCES users(id),
    sender_pt TEXT NOT NULL, acceptor_id INTEGER REFERENCES users(id), accept_pt TEXT, content TEXT NOT NULL,
    lang TEXT NOT NULL, pktime INTEGER NOT NULL, mmtime INTEGER NOT NULL, num INTEGER NOT NULL, status TEXT NOT NULL,
    created_at INTEGER NOT NULL, accepted_at INTEGER, completed_at INTEGER, won TEXT);
CREATE INDEX challenges_by_status ON challenges(discipline, status, created_at);
CREATE TABLE answers (challenge_id INTEGER NOT NULL REFERENCES challenges(id), role TEXT NOT NULL,
    answer TEXT NOT NULL, score INTEGER NOT NULL, rightnum INTEGER NOT NULL, rate TEXT NOT NULL,
    answertime INTEGER NOT NULL, submitted_at INTEGER NOT NULL, PRIMARY KEY (challenge_id, role));
INSERT INTO users VALUES (1, 'alice', x'00', x'00', 1, 0), (2, 'bob', x'00', x'00', 1, 0);
INSERT INTO challenges (id, discipline, sender_id, sender_pt, content, lang, pktime, mmtime, num, status, created_at)
    VALUES (7, 'NumPk', 1, 'pcPro', '1|2|3', 'cn', 1000, 2000, 3, 'playing', 100);
INSERT INTO challenges (id, discipline, sender_id, sender_pt, acceptor_id, content, lang, pktime, mmtime, num, status,
    created_at, accepted_at) VALUES (8, 'NumPk', 1, 'pcPro', NULL, '1', 'cn', 1000, 2000, 1, 'open', 110, NULL),
                                    (9, 'NumPk', 1, 'pcPro', 2, '1', 'cn', 1000, 2000, 1, 'accepted', 105, 120);
INSERT INTO sessions VALUES ('playing', 1, 'pcPro', 7, 'sender', 100, 150, 90, 160),
                            ('idle', 2, 'pcPro', NULL, NULL, NULL, NULL, 90, 95);
)sql";

// Each test gets a fresh directory under the system temp path. The directory name carries a
// random_device value, so one test's store.db never lands in another test's directory. A
// TestDatabase is built on that path; the SqliteDatabase and raw connections below open the same
// file.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // random() returns an unsigned int, so the suffix is a decimal number of at most ten
        // digits.
        m_dir = std::filesystem::temp_directory_path() / ("kelvra-store-test-" + std::to_string(random()));
        std::filesystem::create_directories(m_dir);
        m_database = std::make_unique<TestDatabase>(path());
    }
    void TearDown() override
    {
        // The TestDatabase is released before the directory that holds its file is removed.
        m_database.reset();
        std::filesystem::remove_all(m_dir);
    }

    std::string path() const { return (m_dir / "store.db").string(); }

    // Runs sql on the file directly, as another program would.
    void raw(const std::string& sql)
    {
        // Opens a connection of its own, without SqliteDatabase, so the tables can be written in
        // the layout an older server left and the store's upgrade never runs here. ASSERT_EQ in
        // this void helper returns from raw only when the open fails.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // On failure the SQLite error text is attached to the test message; when there was no
        // error, sqlite3_free gets null, which SQLite ignores.
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    std::int64_t userVersion()
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        std::int64_t version = -1;
        {
            // The braces end the Statement's life before sqlite3_close is called on its
            // connection.
            Statement st(db, "PRAGMA user_version");
            if (st.step())
                version = st.int64(0);
        }
        sqlite3_close(db);
        return version;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<TestDatabase> m_database;
};

// The same generation-1 tables are written with user_version 0 and then 1. Each time, opening
// SqliteDatabase must upgrade them. Session "playing" pointed at challenge 7 as sender, with
// started_at 100 and recall_started_at 150. That must become its NumPk current challenge with
// those same values. The idle session, and any other discipline, get none.
TEST_F(StoreTest, OlderFilesAreUpgradedKeepingEachLoginsCurrentChallenge)
{
    // 0: written before the generation was counted, with the same tables as generation 1.
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        // Each pass starts from a missing file, so raw creates the tables anew rather than adding
        // to the last pass's upgraded file.
        std::filesystem::remove(path());
        raw(std::string(kGeneration1Tables) + "PRAGMA user_version = " + std::to_string(generation) + ";");
        {
            // The braces close this store before userVersion reads the file's version.
            SqliteDatabase db(path());
            const auto current = db.currentChallenge("playing", "NumPk");
            ASSERT_TRUE(current);
            EXPECT_EQ(current->challengeId, 7);
            EXPECT_EQ(current->role, "sender");
            EXPECT_EQ(current->startedAt, 100);
            EXPECT_EQ(current->recallStartedAt, 150);
            EXPECT_EQ(current->memoriseMs, 0); // no memorising was timed before generation 3
            EXPECT_FALSE(db.currentChallenge("playing", "BinaryPk"));
            EXPECT_FALSE(db.currentChallenge("idle", "NumPk"));
            ASSERT_TRUE(db.findSession("idle"));
            EXPECT_EQ(db.findSession("playing")->userName, "alice");
            // Open and abandoned challenges of the older file are listed.
            EXPECT_EQ(db.countOpen("NumPk", 200, 0), 1);
            // The time is 3001 past challenge 9's accepted_at of 120. At that time both challenge
            // 8 (open, created 110) and challenge 9 (accepted by bob, created 105) are listed, 8
            // first. At time 200, countOpen above counts only one.
            const auto listed = db.listOpen("NumPk", 120 + 3000 + 1, 0, 10, 0);
            ASSERT_EQ(listed.size(), 2u);
            EXPECT_EQ(listed[0].id, 8);
            EXPECT_EQ(listed[1].id, 9);

            // Foreign keys hold after the rebuild: a forgotten session takes its rows along.
            db.deleteSessionsIdleSince(200);
            // Both sessions were last seen before 200 (at 160 and 95), so the call drops them. The
            // current-challenge row goes with the "playing" session.
            EXPECT_FALSE(db.findSession("playing"));
            EXPECT_FALSE(db.currentChallenge("playing", "NumPk"));
        }
        // Whether the file started at generation 0 or 1, it ends at 5.
        EXPECT_EQ(userVersion(), 5);
        // Constructing the store on the upgraded file again must not throw.
        SqliteDatabase again(path()); // an upgraded file opens as it is
    }
}

// A user_version above the one this store writes makes the constructor throw StoreError. The
// file's version stays at 99, so the refusal leaves it unchanged.
TEST_F(StoreTest, FilesOfANewerServerAreRefused)
{
    raw(std::string(kGeneration1Tables) + "PRAGMA user_version = 99;");
    EXPECT_THROW(SqliteDatabase{path()}, StoreError);
    EXPECT_EQ(userVersion(), 99);
}

TEST_F(StoreTest, EachDisciplineKeepsItsOwnCurrentChallenge)
{
    // The store is reached through the Database interface, opened from the test database's address
    // rather than from a file path.
    const std::unique_ptr<Database> store = openDatabase(m_database->address());
    Database& db = *store;
    const auto alice = db.createUser("alice", "s", "h", 1, 0);
    ASSERT_TRUE(alice);
    db.createSession("t", *alice, "pcPro", 0);
    // Inserts a playing challenge from alice in the given discipline and returns its new id. Two
    // NumPk challenges let a replacement within one discipline be checked.
    auto challenge = [&](const std::string& discipline) {
        ChallengeRecord c;
        c.discipline = discipline;
        c.senderId = *alice;
        c.senderPt = "pcPro";
        c.content = "1";
        c.lang = "cn";
        c.status = challenge_status::playing;
        return db.insertChallenge(c);
    };
    const std::int64_t numbers = challenge("NumPk"), binary = challenge("BinaryPk"), again = challenge("NumPk");

    // One session token holds two current challenges at once, one per discipline. setRecallStart
    // touches only NumPk, so BinaryPk's recall start stays 0.
    db.setCurrentChallenge("t", "NumPk", numbers, roles::sender, 10);
    db.setCurrentChallenge("t", "BinaryPk", binary, roles::acceptor, 20);
    db.setRecallStart("t", "NumPk", 30);
    EXPECT_EQ(db.currentChallenge("t", "NumPk")->challengeId, numbers);
    EXPECT_EQ(db.currentChallenge("t", "NumPk")->recallStartedAt, 30);
    EXPECT_EQ(db.currentChallenge("t", "BinaryPk")->challengeId, binary);
    EXPECT_EQ(db.currentChallenge("t", "BinaryPk")->role, roles::acceptor);
    EXPECT_EQ(db.currentChallenge("t", "BinaryPk")->recallStartedAt, 0);

    // Starting again in one discipline replaces that one only, recall start cleared.
    db.setCurrentChallenge("t", "NumPk", again, roles::sender, 40);
    // The second NumPk call replaces numbers with again: startedAt 40, and the recall start of 30
    // is gone.
    const auto current = db.currentChallenge("t", "NumPk");
    EXPECT_EQ(current->challengeId, again);
    EXPECT_EQ(current->startedAt, 40);
    EXPECT_EQ(current->recallStartedAt, 0);
    EXPECT_EQ(db.currentChallenge("t", "BinaryPk")->challengeId, binary);
}

// History-dates content is an object keyed by years, in content order, a year possibly twice;
// the store must hand it back as written, not as a re-parsed (sorted, deduplicated) object.
TEST_F(StoreTest, ContentTextComesBackAsWritten)
{
    const std::unique_ptr<Database> store = openDatabase(m_database->address());
    Database& db = *store;
    const auto alice = db.createUser("alice", "s", "h", 1, 0);
    // Year "1642" appears twice, and "1066" sits between its two entries. Parsing into a sorted,
    // one-key-per-name map would give two members in the order 1066, 1642, and the comparison
    // below would fail.
    const kelvra::json_order::Members events = {{"1642", "甲"}, {"1066", "乙"}, {"1642", "丙"}};
    ChallengeRecord c;
    c.discipline = "HistoryPk";
    c.senderId = *alice;
    c.senderPt = "pcPro";
    c.content = kelvra::json_order::writeObject(events);
    c.lang = "cn";
    c.status = challenge_status::playing;
    const auto stored = db.findChallenge(db.insertChallenge(c));
    ASSERT_TRUE(stored);
    EXPECT_EQ(kelvra::json_order::objectMembers(stored->content), events);
}

} // namespace
