#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kelvra::server {

// Back-off for failed logins. Failures are counted three ways: per name and address together,
// per name from everywhere, and per address whatever the name. After a key's free failures
// its next attempt waits baseDelay, doubling with every further failure up to maxDelay.
// Attempts during a wait are refused without checking the password, so guessing costs the
// server nothing and does not slow other players.
//
// The owner of a name being guessed still gets in: the wait of a name from everywhere needs
// many more failures, and applies only to addresses that have failed themselves; the wait of
// an address spares the names that logged in from it before. A right password from an address
// that has not failed is always checked. Unknown names back off like known ones.
class LoginThrottle
{
public:
    struct Policy
    {
        int freeFailures;
        std::chrono::milliseconds baseDelay;
        std::chrono::milliseconds maxDelay;
    };
    struct Policies
    {
        Policy nameAndAddress{5, std::chrono::seconds(1), std::chrono::minutes(5)};
        // A name guessed from many addresses at once.
        Policy name{100, std::chrono::seconds(1), std::chrono::minutes(5)};
        // Addresses are shared by many players behind one router: they get more failures free.
        Policy address{50, std::chrono::seconds(1), std::chrono::minutes(5)};
    };

    // How long the attempt of name from address must still wait; zero when it may go ahead.
    std::chrono::milliseconds waitBefore(const std::string& name, const std::string& address);
    void failed(const std::string& name, const std::string& address);
    // Clears the failures of name at address, and remembers that name logs in from there.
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
    static std::string pairKey(const std::string& name, const std::string& address);
    // Forgets keys that have been quiet long enough, so a stream of made-up names cannot
    // grow the tables without bound.
    void prune(Clock::time_point now);

    const Policies m_policies{};
    std::mutex m_mutex;
    Table m_pairs;
    Table m_names;
    Table m_addresses;
    // Name and address pairs that logged in, and when.
    std::unordered_map<std::string, Clock::time_point> m_known;
    Clock::time_point m_lastPrune;
};

} // namespace kelvra::server
