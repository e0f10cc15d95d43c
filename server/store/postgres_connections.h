#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>

namespace kelvra::server {

// A few connections to one PostgreSQL database, each used by one thread at a time (a libpqxx
// connection is not thread-safe). A connection is made when none is free, up to a limit, and
// prepared by the given function; one that broke, or that the database closed while it was idle,
// is dropped and replaced on a later lease.
//
//   PostgresConnections::Lease lease = connections.lease();
//   pqxx::work tx(*lease);
class PostgresConnections
{
public:
    PostgresConnections(std::string address, std::string shownAddress, std::size_t limit,
                        std::function<void(pqxx::connection&)> prepare);
    ~PostgresConnections();
    PostgresConnections(const PostgresConnections&) = delete;
    PostgresConnections& operator=(const PostgresConnections&) = delete;

    class Lease
    {
    public:
        Lease(PostgresConnections& owner, std::unique_ptr<pqxx::connection> connection);
        ~Lease();
        Lease(Lease&&) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;

        pqxx::connection& operator*() { return *m_connection; }
        // The connection broke: it is closed instead of going back.
        void discard();

    private:
        PostgresConnections* m_owner;
        std::unique_ptr<pqxx::connection> m_connection;
    };

    // Waits while all connections are leased. Throws StoreError "cannot connect to database
    // ADDRESS: reason" (the address without its password) when a new one cannot be made.
    Lease lease();

private:
    static bool stillOpen(pqxx::connection& connection);
    void giveBack(std::unique_ptr<pqxx::connection> connection);
    void forget();

    const std::string m_address;
    const std::string m_shownAddress;
    const std::size_t m_limit;
    const std::function<void(pqxx::connection&)> m_prepare;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<pqxx::connection>> m_free;
    std::size_t m_open = 0;
};

} // namespace kelvra::server
