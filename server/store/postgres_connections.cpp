#include "postgres_connections.h"

#include "statement.h"

#include <poll.h>

#include <pqxx/pqxx>

namespace kelvra::server {

PostgresConnections::PostgresConnections(std::string address, std::string shownAddress, std::size_t limit,
                                         std::function<void(pqxx::connection&)> prepare)
    : m_address(std::move(address)), m_shownAddress(std::move(shownAddress)), m_limit(limit),
      m_prepare(std::move(prepare))
{
}

PostgresConnections::~PostgresConnections() = default;

// An idle connection is sent nothing, so anything to read on it means the database closed it
// meanwhile (a restart, an administrator): it is dropped before a statement fails on it.
bool PostgresConnections::stillOpen(pqxx::connection& connection)
{
    const int socket = connection.sock();
    if (socket < 0)
        return false;
    pollfd idle{socket, POLLIN, 0};
    return ::poll(&idle, 1, 0) == 0;
}

PostgresConnections::Lease PostgresConnections::lease()
{
    {
        std::unique_lock lock(m_mutex);
        m_returned.wait(lock, [this] { return !m_free.empty() || m_open < m_limit; });
        while (!m_free.empty()) {
            std::unique_ptr<pqxx::connection> connection = std::move(m_free.back());
            m_free.pop_back();
            if (stillOpen(*connection))
                return Lease(*this, std::move(connection));
            --m_open;
        }
        ++m_open;
    }
    // Connecting takes a while: not under the lock.
    try {
        auto connection = std::make_unique<pqxx::connection>(m_address);
        m_prepare(*connection);
        return Lease(*this, std::move(connection));
    } catch (const std::exception& e) {
        forget();
        throw StoreError("cannot connect to database " + m_shownAddress + ": " + e.what());
    }
}

void PostgresConnections::giveBack(std::unique_ptr<pqxx::connection> connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(connection));
    }
    m_returned.notify_one();
}

void PostgresConnections::forget()
{
    {
        std::lock_guard lock(m_mutex);
        --m_open;
    }
    m_returned.notify_one();
}

PostgresConnections::Lease::Lease(PostgresConnections& owner, std::unique_ptr<pqxx::connection> connection)
    : m_owner(&owner), m_connection(std::move(connection))
{
}

PostgresConnections::Lease::Lease(Lease&& other) noexcept
    : m_owner(other.m_owner), m_connection(std::move(other.m_connection))
{
}

PostgresConnections::Lease::~Lease()
{
    if (!m_connection)
        return;
    if (m_connection->is_open())
        m_owner->giveBack(std::move(m_connection));
    else
        discard();
}

void PostgresConnections::Lease::discard()
{
    if (!m_connection)
        return;
    m_connection.reset();
    m_owner->forget();
}

} // namespace kelvra::server
