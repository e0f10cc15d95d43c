#include "database.h"

#include "postgres_database.h"
#include "sqlite_database.h"

namespace kelvra::server {

std::int64_t Database::countOpen(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs)
{
    return openPage(discipline, now, staleGraceMs, 0, 0).count;
}

std::vector<ChallengeRecord> Database::listOpen(const std::string& discipline, std::int64_t now,
                                                std::int64_t staleGraceMs, int limit, int offset)
{
    return openPage(discipline, now, staleGraceMs, limit, offset).rows;
}

bool isPostgresAddress(const std::string& address)
{
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::string shownAddress(const std::string& address)
{
    if (!isPostgresAddress(address))
        return address;
    // scheme://user:password@host...: the password runs from the first ':' after the scheme
    // to the last '@' before the path.
    const std::size_t from = address.find("://") + 3;
    const std::size_t slash = address.find('/', from);
    const std::size_t at = address.rfind('@', slash == std::string::npos ? std::string::npos : slash);
    if (at == std::string::npos || at < from)
        return address;
    const std::size_t colon = address.find(':', from);
    if (colon == std::string::npos || colon > at)
        return address;
    return address.substr(0, colon + 1) + "***" + address.substr(at);
}

std::unique_ptr<Database> openDatabase(const std::string& address)
{
    if (isPostgresAddress(address))
        return std::make_unique<PostgresDatabase>(address);
    return std::make_unique<SqliteDatabase>(address);
}

} // namespace kelvra::server
