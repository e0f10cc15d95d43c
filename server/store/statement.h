#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kelvra::server {

class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement with bound parameters (1-based), finalised on destruction.
// Outside text only ever reaches SQLite through bind().
class Statement
{
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, const std::string& text);
    Statement& bindBlob(int index, const std::string& bytes);
    Statement& bindNull(int index);

    // Steps once; true while a row is available.
    bool step();
    // Steps to completion of a statement that returns no rows.
    void run();

    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace kelvra::server
