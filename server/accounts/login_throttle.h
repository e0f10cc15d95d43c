#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kelvra::server {

// Back-off for failed logins, kept per user name and per client address. After freeFailures
// failures in a row a key waits baseDelay before its next attempt, doubling with every
// further failure up to maxDelay; a success clears the name and the address. Attempts
// during a wait are refused without checking the password, so guessing costs the server
// nothing and does not slow other players. Unknown names back off like known ones.
class LoginThrottle
{
public:
    struct Policy
    {
        int freeFailures;
        std::chrono::milliseconds baseDelay;
        std::chrono::milliseconds maxDelay;
    };
    static constexpr Policy kPerName{5, std::chrono::seconds(1), std::chrono::minutes(5)};
    // Addresses are shared by many players behind one router: they get more failures free.
    static constexpr Policy kPerAddress{20, std::chrono::seconds(1), std::chrono::minutes(5)};

    explicit LoginThrottle(Policy perName = kPerName, Policy perAddress = kPerAddress);

    // How long the attempt of name from address must still wait; zero when it may go ahead.
    std::chrono::milliseconds waitBefore(const std::string& name, const std::string& address);
    void failed(const std::string& name, const std::string& address);
    void succeeded(const std::string& name, const std::string& address);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry
    {
        int failures = 0;
        Clock::time_point lastFailure;
        Clock::time_point blockedUntil;
    };
    using Table = std::unordered_map<std::string, Entry>;

    static void fail(Table& table, const std::string& key, const Policy& policy, Clock::time_point now);
    static std::chrono::milliseconds left(const Table& table, const std::string& key, Clock::time_point now);
    // Forgets keys that have been quiet long enough, so a stream of made-up names cannot
    // grow the tables without bound.
    void prune(Clock::time_point now);

    Policy m_perName;
    Policy m_perAddress;
    std::mutex m_mutex;
    Table m_names;
    Table m_addresses;
    Clock::time_point m_lastPrune;
};

} // namespace kelvra::server
