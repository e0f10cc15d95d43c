#include "database.h"

#include "postgres_database.h"
#include "sqlite_database.h"

#include <algorithm>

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
    std::string shown = address;
    // A password may also stand among the parameters: ...?sslmode=require&password=secret
    for (std::size_t at = shown.find('?'); at != std::string::npos; at = shown.find('&', at + 1)) {
        if (shown.compare(at + 1, 9, "password=") != 0)
            continue;
        const std::size_t from = at + 10;
        const std::size_t end = std::min(shown.find('&', from), shown.size());
        shown.replace(from, end - from, "***");
    }
    // scheme://user:password@host/...: the password runs from the first ':' after the scheme
    // to the last '@' before the parameters (a password may hold '/' or '@' unencoded; masking
    // too much beats showing it).
    const std::size_t from = shown.find("://") + 3;
    const std::size_t query = shown.find('?', from);
    const std::size_t at = shown.rfind('@', query == std::string::npos ? std::string::npos : query);
    if (at == std::string::npos || at < from)
        return shown;
    const std::size_t colon = shown.find(':', from);
    if (colon == std::string::npos || colon > at)
        return shown;
    return shown.substr(0, colon + 1) + "***" + shown.substr(at);
}

std::unique_ptr<Database> openDatabase(const std::string& address)
{
    if (isPostgresAddress(address))
        return std::make_unique<PostgresDatabase>(address);
    return std::make_unique<SqliteDatabase>(address);
}

} // namespace kelvra::server
