#pragma once

#include <string>

namespace pqxx {
class connection_base;
}

namespace kelvra::server {

// Brings a PostgreSQL database to the newest schema generation, one step per transaction,
// with the generation numbers of the SQLite store. Several servers starting at once take
// turns (an advisory lock); a database from a newer server is refused. shownName names the
// database in errors.
void migratePostgres(pqxx::connection_base& connection, const std::string& shownName);

} // namespace kelvra::server
