#pragma once

#include <string>

namespace kelvra::server {

// Keeps a database file to one serving process: an exclusive flock on the file itself, held
// until destruction (or the process's end, however it ends). The duel rules are safe
// between processes, but the practice opponent and the sessions' clean-up assume one server
// per file. Throws StoreError naming the file when it cannot be opened or another holds it.
class DatabaseLock
{
public:
    explicit DatabaseLock(const std::string& path);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace kelvra::server
