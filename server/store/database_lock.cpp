#include "database_lock.h"

#include "statement.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelvra::server {

DatabaseLock::DatabaseLock(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw StoreError("cannot open database " + path + " for writing: " + std::strerror(errno));
    // SQLite's own locks are POSIX record locks; flock is a separate lock on Linux, so the
    // two do not disturb each other.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        if (error == EWOULDBLOCK)
            throw StoreError("database " + path +
                             " is in use by another kelvra-server; stop it or choose another --db");
        throw StoreError("cannot lock database " + path + ": " + std::strerror(error));
    }
}

DatabaseLock::~DatabaseLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace kelvra::server
