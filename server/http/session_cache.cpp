#include "session_cache.h"

namespace kelvra::server {
namespace {

// Above this many entries the old ones are dropped (at most once a lifetime).
constexpr std::size_t kPruneAbove = 4096;

} // namespace

std::optional<SessionRecord> SessionCache::find(const std::string& token, std::int64_t now)
{
    // Readers share the lock; an old entry is left for keep() to replace or prune.
    std::shared_lock lock(m_mutex);
    const auto found = m_entries.find(token);
    if (found == m_entries.end())
        return std::nullopt;
    const std::int64_t age = now - found->second.keptAt;
    if (age < 0 || age >= kLifetimeMs)
        return std::nullopt;
    return found->second.session;
}

void SessionCache::keep(const SessionRecord& session, std::int64_t now)
{
    std::unique_lock lock(m_mutex);
    prune(now);
    m_entries[session.token] = {session, now};
}

void SessionCache::prune(std::int64_t now)
{
    if (m_entries.size() < kPruneAbove || now - m_lastPrune < kLifetimeMs)
        return;
    m_lastPrune = now;
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = now - it->second.keptAt >= kLifetimeMs ? m_entries.erase(it) : std::next(it);
}

} // namespace kelvra::server
