#include "test_database.h"

#include <cstdlib>
#include <iostream>
#include <random>

#include <gtest/gtest.h>
#include <pqxx/pqxx>

namespace {

bool flagSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::string(value) == "1";
}

// Skips (or, when required, fails) every test of a PostgreSQL run that has no cluster. A
// failure ends the program at once: a failing environment would mark its tests skipped.
class PostgresRun : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!TestDatabase::clusterAddress().empty())
            return;
        if (flagSet("KELVRA_REQUIRE_POSTGRES")) {
            std::cerr << "KELVRA_REQUIRE_POSTGRES=1 but KELVRA_TEST_POSTGRES names no PostgreSQL cluster" << std::endl;
            std::exit(1);
        }
        // The line ctest takes for a skipped test.
        std::cout << "[  SKIPPED ] no PostgreSQL cluster: set KELVRA_TEST_POSTGRES=postgresql://USER@HOST:PORT/DB "
                     "(scripts/test.sh starts one)"
                  << std::endl;
        GTEST_SKIP();
    }
};

[[maybe_unused]] const auto* const kPostgresRun =
    TestDatabase::postgres() ? ::testing::AddGlobalTestEnvironment(new PostgresRun) : nullptr;

// The cluster address with another database name in its path.
std::string withDatabase(const std::string& cluster, const std::string& name)
{
    const std::size_t hostStart = cluster.find("://") + 3;
    const std::size_t slash = cluster.find('/', hostStart);
    const std::size_t query = cluster.find('?', hostStart);
    const std::string head = cluster.substr(0, std::min(slash, query));
    const std::string tail = query == std::string::npos ? std::string() : cluster.substr(query);
    return head + "/" + name + tail;
}

} // namespace

bool TestDatabase::postgres()
{
    const char* store = std::getenv("KELVRA_TEST_STORE");
    return store && std::string(store) == "postgres";
}

std::string TestDatabase::clusterAddress()
{
    const char* address = std::getenv("KELVRA_TEST_POSTGRES");
    return address ? address : "";
}

TestDatabase::TestDatabase(std::string sqlitePath) : m_address(std::move(sqlitePath))
{
    if (!postgres() || clusterAddress().empty())
        return;
    std::random_device random;
    m_name = "kelvra_t_" + std::to_string(random()) + std::to_string(random());
    pqxx::connection admin(clusterAddress());
    pqxx::nontransaction tx(admin);
    // A name of our own digits; CREATE DATABASE takes no parameters.
    tx.exec("CREATE DATABASE " + m_name);
    m_address = withDatabase(clusterAddress(), m_name);
}

TestDatabase::~TestDatabase()
{
    if (m_name.empty())
        return;
    try {
        pqxx::connection admin(clusterAddress());
        pqxx::nontransaction tx(admin);
        tx.exec("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot drop test database " << m_name << ": " << e.what();
    }
}

std::string TestDatabase::queryText(const std::string& address, const std::string& sql)
{
    pqxx::connection connection(address);
    pqxx::nontransaction tx(connection);
    const pqxx::result r = tx.exec(sql);
    std::string text;
    for (const auto& row : r)
        for (const auto& field : row)
            text += (field.is_null() ? std::string("NULL") : field.as<std::string>()) + "\n";
    return text;
}
