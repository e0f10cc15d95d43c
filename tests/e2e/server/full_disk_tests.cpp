// A store that refuses every write (a full disk): players already logged in still read the
// challenge listing, and the write that fails answers with an error rather than success.
#include "platform_api.h"

#include <sqlite3.h>

namespace {

class FullDiskTest : public ServerTest
{
protected:
    void SetUp() override { startServer({"--memorise-ms", "1000", "--recall-ms", "2000"}); }

    void raw(const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_server.databasePath().toStdString().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

TEST_F(FullDiskTest, ListingsAreServedWhileWritesFail)
{
    PlatformApi alice(m_server), bob(m_server);
    ASSERT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
    ASSERT_EQ(bob.login("bob", "secret123").value("status", ""), "ok");
    const auto initiated = alice.get("/NumPk/pk/op/1");
    ASSERT_EQ(initiated.value("status", ""), "ok");
    ASSERT_EQ(alice.submit(alice.content(initiated)).value("status", ""), "ok");

    // Both logins were last written long enough ago that the next request writes them again.
    raw("UPDATE sessions SET last_seen = last_seen - 120000;");
    for (const char* table : {"sessions", "challenges", "session_challenges", "answers", "users"})
        for (const char* change : {"INSERT", "UPDATE", "DELETE"})
            raw(std::string("CREATE TRIGGER full_") + table + "_" + change + " BEFORE " + change + " ON " + table +
                " BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;");

    for (int n = 0; n < 2; ++n) {
        const auto table = bob.get("/NumPk/pk/op/90/qytype/1/page/1");
        EXPECT_EQ(table.value("status", ""), "ok") << table.dump();
        EXPECT_EQ(table.value("count", ""), "1");
        EXPECT_EQ(table.at("data").size(), 1u);
    }
    const auto refused =
        bob.get("/NumPk/pk/op/11/id/" + bob.get("/NumPk/pk/op/90/qytype/1/page/1").at("data").at(0).value("dzid", ""));
    EXPECT_NE(refused.value("status", ""), "ok") << refused.dump();
    EXPECT_EQ(bob.lastStatus(), 500);
}

} // namespace
