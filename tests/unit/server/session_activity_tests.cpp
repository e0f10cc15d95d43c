// A login's last use: written at most once a minute, and a failed write (a full disk) never
// refuses the request it came with. Sessions kept in memory for a moment never decide a
// refusal or skip a write of the last use.
#include "accounts/password_hash.h"
#include "core/clock.h"
#include "http/http_support.h"
#include "http/session_cache.h"
#include "store/sqlite_database.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

using namespace kelvra::server;

namespace {

class SessionActivityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        m_dir = std::filesystem::temp_directory_path() / ("kelvra-activity-test-" + std::to_string(random()));
        std::filesystem::create_directories(m_dir);
        m_db = std::make_unique<SqliteDatabase>((m_dir / "store.db").string());
        const std::int64_t user = *m_db->createUser("alice", "s", "h", 1, 0);
        m_db->createSession(password_hash::sha256Hex(m_token), user, "pc", kelvra::server::clock::nowMs());
        m_request.set_header("Cookie", std::string(kSessionCookie) + "=" + m_token);
        ASSERT_EQ(sqlite3_open((m_dir / "store.db").string().c_str(), &m_raw), SQLITE_OK);
    }
    void TearDown() override
    {
        sqlite3_close(m_raw);
        m_db.reset();
        std::filesystem::remove_all(m_dir);
    }

    void raw(const std::string& sql)
    {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_raw, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    std::int64_t storedLastSeen()
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_raw, "SELECT last_seen FROM sessions", -1, &st, nullptr);
        const std::int64_t value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return value;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Database> m_db;
    sqlite3* m_raw = nullptr;
    const std::string m_token = std::string(64, 'a');
    httplib::Request m_request;
};

TEST_F(SessionActivityTest, LastUseIsWrittenAtMostOnceAMinuteAndExpiresAfterADay)
{
    struct Case
    {
        const char* what;
        std::int64_t storedAgoMs;
        bool valid;
        bool written;
    };
    const Case cases[] = {
        {"used a moment ago", 1000, true, false},
        {"used 59 s ago", 59000, true, false},
        {"used 61 s ago", 61000, true, true},
        {"used 23 h ago", 23LL * 3600 * 1000, true, true},
        {"idle over a day", kSessionIdleMs + 1000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t before = kelvra::server::clock::nowMs();
        const std::int64_t stored = before - c.storedAgoMs;
        raw("UPDATE sessions SET last_seen = " + std::to_string(stored));
        const auto session = sessionOf(m_request, *m_db);
        EXPECT_EQ(session.has_value(), c.valid);
        if (c.written)
            EXPECT_GE(storedLastSeen(), before);
        else
            EXPECT_EQ(storedLastSeen(), stored);
    }
}

TEST_F(SessionActivityTest, AFailedActivityWriteStillServesTheRequest)
{
    raw("UPDATE sessions SET last_seen = last_seen - 120000;"
        "CREATE TRIGGER full BEFORE UPDATE ON sessions BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;");
    const std::int64_t stored = storedLastSeen();
    for (int n = 0; n < 2; ++n) {
        const auto session = sessionOf(m_request, *m_db);
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->userName, "alice");
    }
    EXPECT_EQ(storedLastSeen(), stored);
    // Once the disk has room again the next request writes it.
    raw("DROP TRIGGER full");
    ASSERT_TRUE(sessionOf(m_request, *m_db).has_value());
    EXPECT_GT(storedLastSeen(), stored);
}

// What a cached copy may decide: only that a session used within the last minute is live.
TEST_F(SessionActivityTest, CachedSessionsLeaveRefusalsAndActivityToTheStore)
{
    struct Case
    {
        const char* what;
        std::int64_t cachedLastSeenAgoMs; // the copy in the cache
        std::int64_t keptAgoMs;           // when the cache took it
        std::int64_t storedAgoMs;         // the row's last use
        bool rowRemoved;                  // by another process, or by hand
        bool valid;
        bool written;
    };
    const Case cases[] = {
        {"fresh copy, row removed since", 1000, 0, 1000, true, true, false},
        {"copy past its lifetime, row removed", 1000, SessionCache::kLifetimeMs, 1000, true, false, false},
        {"copy whose last use is due to be written", 61000, 0, 61000, false, true, true},
        {"copy idle over a day, row used since", kSessionIdleMs + 1000, 0, 1000, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raw("DELETE FROM sessions");
        const std::int64_t now = kelvra::server::clock::nowMs();
        const std::int64_t user = m_db->findUser("alice")->id;
        m_db->createSession(password_hash::sha256Hex(m_token), user, "pc", now - c.storedAgoMs);
        SessionCache cache;
        SessionRecord copy{password_hash::sha256Hex(m_token), user, "alice", "pc", now - c.cachedLastSeenAgoMs};
        cache.keep(copy, now - c.keptAgoMs);
        if (c.rowRemoved)
            raw("DELETE FROM sessions");
        const auto session = sessionOf(m_request, *m_db, &cache);
        EXPECT_EQ(session.has_value(), c.valid);
        if (!c.rowRemoved) {
            EXPECT_EQ(storedLastSeen() >= now, c.written) << storedLastSeen() - now;
        }
    }
}

} // namespace
