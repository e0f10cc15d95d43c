/*
 * Wraps one prepared SQLite statement: the constructor compiles the SQL or throws StoreError, and
 * the destructor finalizes it. Binds return the statement so calls chain, and they use the
 * one-based ? numbers. step advances to the next row, and the column getters read the current row
 * by zero-based index.
 */
#include "statement.h"

#include <sqlite3.h>

namespace kelvra::server {

Statement::Statement(sqlite3* db, const char* sql) : m_db(db)
{
    // -1 reads the SQL up to its terminating NUL. Only the first statement in the text is
    // compiled, so multi-statement text has to go through exec.
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throw StoreError(std::string("prepare failed: ") + sqlite3_errmsg(db));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement& Statement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the argument may be destroyed before step
    // runs.
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindBlob(int index, const std::string& bytes)
{
    sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result code, such as a constraint violation or a busy timeout, becomes StoreError
    // with the connection's message.
    throw StoreError(std::string("step failed: ") + sqlite3_errmsg(m_db));
}

void Statement::run()
{
    // Steps until SQLITE_DONE and discards any rows; used for INSERT, UPDATE and DELETE.
    while (step()) {
    }
}

std::int64_t Statement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

std::string Statement::text(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // A NULL column gives a null pointer and so an empty string. The length comes from
    // sqlite3_column_bytes, so embedded NUL bytes are kept.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

std::string Statement::blob(int column) const
{
    const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

} // namespace kelvra::server
