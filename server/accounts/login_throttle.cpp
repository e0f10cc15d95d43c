#include "login_throttle.h"

#include <algorithm>
#include <iterator>

namespace kelvra::server {
namespace {

constexpr std::size_t kPruneAbove = 10000;
// How long a name is remembered as logging in from an address.
constexpr auto kKnownFor = std::chrono::hours(24 * 30);

} // namespace

std::string LoginThrottle::pairKey(const std::string& name, const std::string& address)
{
    // A name holds no control characters, so the newline cannot be part of either.
    return name + '\n' + address;
}

std::chrono::milliseconds LoginThrottle::left(const Table& table, const std::string& key, Clock::time_point now)
{
    const auto found = table.find(key);
    if (found == table.end() || found->second.blockedUntil <= now)
        return std::chrono::milliseconds(0);
    // Rounded up, so a wait is never reported as none.
    return std::chrono::ceil<std::chrono::milliseconds>(found->second.blockedUntil - now);
}

std::chrono::milliseconds LoginThrottle::waitBefore(const std::string& name, const std::string& address)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    const std::string pair = pairKey(name, address);
    auto wait = left(m_pairs, pair, now);
    const auto known = m_known.find(pair);
    if (known != m_known.end() && now - known->second < kKnownFor)
        return wait;
    if (m_addresses.count(address) == 0)
        return wait;
    return std::max({wait, left(m_addresses, address, now), left(m_names, name, now)});
}

void LoginThrottle::fail(Table& table, const std::string& key, const Policy& policy, Clock::time_point now)
{
    Entry& e = table[key];
    ++e.failures;
    e.lastFailure = now;
    const int over = e.failures - policy.freeFailures;
    if (over < 0)
        return;
    auto delay = policy.baseDelay;
    for (int i = 0; i < over && delay < policy.maxDelay; ++i)
        delay *= 2;
    e.blockedUntil = now + std::min(delay, policy.maxDelay);
}

void LoginThrottle::failed(const std::string& name, const std::string& address)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    prune(now);
    fail(m_pairs, pairKey(name, address), m_policies.nameAndAddress, now);
    fail(m_names, name, m_policies.name, now);
    fail(m_addresses, address, m_policies.address, now);
}

void LoginThrottle::succeeded(const std::string& name, const std::string& address)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    const std::string pair = pairKey(name, address);
    m_pairs.erase(pair);
    m_known[pair] = now;
    if (m_known.size() > kPruneAbove * 10) {
        for (auto it = m_known.begin(); it != m_known.end();)
            it = now - it->second >= kKnownFor ? m_known.erase(it) : std::next(it);
    }
}

void LoginThrottle::prune(Clock::time_point now)
{
    if (m_pairs.size() + m_names.size() + m_addresses.size() < kPruneAbove ||
        now - m_lastPrune < std::chrono::seconds(1))
        return;
    m_lastPrune = now;
    for (Table* table : {&m_pairs, &m_names, &m_addresses}) {
        for (auto it = table->begin(); it != table->end();) {
            const Entry& e = it->second;
            const bool quiet = e.blockedUntil <= now && now - e.lastFailure > std::chrono::minutes(1);
            it = quiet ? table->erase(it) : std::next(it);
        }
    }
}

} // namespace kelvra::server
