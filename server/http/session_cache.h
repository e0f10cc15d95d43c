#pragma once

#include "../store/records.h"

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kelvra::server {

// Sessions as the store gave them in the last kLifetimeMs, so the requests of a busy login do
// not each read its row (and wait for the store) again. The store stays the truth: an entry is
// only used while it is young and says the session is live with no activity to write, so every
// refusal and every write of activity is decided on the stored row. Another server process on
// the same store changes a session only by writing its activity or removing it once it has
// been idle for a day, which a cached copy refuses by itself.
class SessionCache
{
public:
    static constexpr std::int64_t kLifetimeMs = 5000;

    // The session kept for this token hash, when kept less than kLifetimeMs before now.
    std::optional<SessionRecord> find(const std::string& token, std::int64_t now);
    void keep(const SessionRecord& session, std::int64_t now);

private:
    struct Entry
    {
        SessionRecord session;
        std::int64_t keptAt = 0;
    };
    void prune(std::int64_t now);

    std::shared_mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    std::int64_t m_lastPrune = 0;
};

} // namespace kelvra::server
