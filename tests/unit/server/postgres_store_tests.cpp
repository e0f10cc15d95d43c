// What only the PostgreSQL store has to get right: servers starting together on a fresh
// database, a database of a newer server, connections the database closed, and addresses
// shown without their password.
#include "store/database.h"
#include "store/statement.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace kelvra::server;

namespace {

TEST(DatabaseAddress, PasswordsAreNeverShownAndTheSchemeChoosesTheStore)
{
    const struct
    {
        const char* address;
        const char* shown;
        bool postgres;
    } cases[] = {
        {"postgresql://kelvra:s3cr:et@db.example:5432/kelvra", "postgresql://kelvra:***@db.example:5432/kelvra", true},
        {"postgres://kelvra:p@ss@10.0.0.5/kelvra?sslmode=require",
         "postgres://kelvra:***@10.0.0.5/kelvra?sslmode=require", true},
        {"postgresql://kelvra:a/b@db.example/kelvra", "postgresql://kelvra:***@db.example/kelvra", true},
        {"postgresql://kelvra@db.example/kelvra", "postgresql://kelvra@db.example/kelvra", true},
        {"postgresql://db.example/kelvra", "postgresql://db.example/kelvra", true},
        {"postgresql://kelvra@h/db?password=hunter2&sslmode=require",
         "postgresql://kelvra@h/db?password=***&sslmode=require", true},
        {"/var/lib/kelvra-server/kelvra.db", "/var/lib/kelvra-server/kelvra.db", false},
        {"user:pw@host.db", "user:pw@host.db", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(shownAddress(c.address), c.shown);
        EXPECT_EQ(isPostgresAddress(c.address), c.postgres);
    }
}

TEST(DatabaseAddress, AnUnreachableDatabaseIsNamedWithoutItsPassword)
{
    try {
        openDatabase("postgresql://kelvra:topsecret@127.0.0.1:1/kelvra?connect_timeout=5");
        FAIL() << "opened a database nothing serves";
    } catch (const StoreError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("cannot connect to database postgresql://kelvra:***@127.0.0.1:1/kelvra", 0), 0u)
            << message;
        EXPECT_EQ(message.find("topsecret"), std::string::npos) << message;
    }
}

class PostgresStore : public ::testing::Test
{
protected:
    TestDatabase m_database{""};
};

TEST_F(PostgresStore, ServersStartingTogetherOnAFreshDatabaseEachSeeTheNewestSchema)
{
    std::vector<std::future<std::unique_ptr<Database>>> starting;
    for (int n = 0; n < 4; ++n)
        starting.push_back(std::async(std::launch::async, [this] { return openDatabase(m_database.address()); }));
    std::vector<std::unique_ptr<Database>> stores;
    for (auto& s : starting)
        ASSERT_NO_THROW(stores.push_back(s.get()));
    EXPECT_EQ(m_database.queryText("SELECT generation FROM schema_generation"), "5\n");
    // Every store works on the one schema.
    const auto alice = stores[0]->createUser("alice", std::string("\0\x01\xff", 3), "h", 1, 5);
    ASSERT_TRUE(alice);
    EXPECT_FALSE(stores[3]->createUser("alice", "s", "h", 1, 6)) << "a name is taken once";
    const auto found = stores[2]->findUser("alice");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->salt, std::string("\0\x01\xff", 3)) << "salts are bytes, zeros and all";
}

TEST_F(PostgresStore, ADatabaseOfANewerServerIsRefused)
{
    openDatabase(m_database.address()).reset();
    m_database.queryText("UPDATE schema_generation SET generation = 99");
    try {
        openDatabase(m_database.address());
        FAIL() << "opened a database of a newer server";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("schema generation 99, newer than this server's 5"), std::string::npos)
            << e.what();
    }
}

TEST_F(PostgresStore, ConnectionsTheDatabaseClosedAreMadeAgain)
{
    const std::unique_ptr<Database> db = openDatabase(m_database.address());
    ASSERT_TRUE(db->createUser("alice", "s", "h", 1, 0));
    // The database ends every connection but the one asking (an administrator, a restart):
    // the store's idle connections are found closed and made again.
    const auto terminated = [this] {
        const std::string count =
            m_database.queryText("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND pid <> pg_backend_pid()");
        // Until the ended connections are gone.
        for (int n = 0; n < 100 && m_database.queryText("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                        "current_database() AND pid <> pg_backend_pid()") != "0\n";
             ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return count;
    };
    EXPECT_EQ(terminated(), "1\n");
    const auto again = db->findUser("alice");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "alice");
    EXPECT_EQ(terminated(), "1\n") << "the closed connection was replaced, not added to";
    EXPECT_TRUE(db->createUser("bob", "s", "h", 1, 0));
}

} // namespace
