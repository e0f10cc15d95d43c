#pragma once

#include <string>

// The database a test's server or store uses. Normally the SQLite file it is given; in the
// PostgreSQL runs of the server tests (ctest names "pg.*", which set KELVRA_TEST_STORE=postgres)
// a fresh database on the cluster that KELVRA_TEST_POSTGRES names, dropped at the end.
// Without that address those runs are skipped, unless KELVRA_REQUIRE_POSTGRES=1 (the project's
// test script) makes the missing address a failure.
class TestDatabase
{
public:
    explicit TestDatabase(std::string sqlitePath);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The --db argument: the SQLite path or a postgresql:// address.
    const std::string& address() const { return m_address; }

    // This run puts the server tests on PostgreSQL.
    static bool postgres();
    // The cluster address of this run (KELVRA_TEST_POSTGRES), empty when none.
    static std::string clusterAddress();
    // Runs one SQL text on this test's PostgreSQL database (for checks of what it holds): the
    // fields of all rows, each followed by a newline.
    std::string queryText(const std::string& sql) const { return queryText(m_address, sql); }
    static std::string queryText(const std::string& address, const std::string& sql);

private:
    std::string m_address;
    std::string m_name; // the PostgreSQL database made for this test
};
