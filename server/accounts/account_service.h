#pragma once

#include "login_throttle.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvra::server {

class Database;

// User accounts: the naming and password rules, creation and login checks. Shared by the
// adduser command, the registration page and the login route.
class AccountService
{
public:
    // Gives the names an older server wrote their look-alike keys.
    explicit AccountService(Database& db);

    // The form a name is kept and looked up in: NFKC, so that look-alike compatibility forms
    // (full-width letters, no-break or ideographic spaces) are the same name. Invalid UTF-8
    // is returned as it is, for checkName to refuse.
    static std::string normalName(const std::string& name);
    // Empty when the (normalised) name is acceptable, otherwise a message for the user: no
    // control, format, bidirectional or other invisible characters, no blank at either end.
    static std::string checkName(const std::string& name);
    // checkName, and what a new name must also keep clear of: characters drawn blank, scripts
    // mixed as an imitation does (see look_alike).
    static std::string checkNewName(const std::string& name);
    static std::string checkPassword(const std::string& password);

    struct Created
    {
        bool ok = false;
        std::string message; // why not, in Chinese
    };
    // Refuses a name that looks like an existing one or the practice opponent's.
    Created create(const std::string& name, const std::string& password);

    // The user's id when the password matches. Takes about as long for unknown names.
    std::optional<std::int64_t> authenticate(const std::string& name, const std::string& password);

    struct Login
    {
        std::optional<std::int64_t> userId;
        std::chrono::milliseconds wait{0}; // > 0: refused unchecked, too many failures lately
    };
    // A login attempt from a client address: the name is normalised and checked as at
    // registration, and failures back off per name and per address (LoginThrottle).
    Login login(const std::string& name, const std::string& password, const std::string& address);

private:
    Database& m_db;
    LoginThrottle m_throttle;
};

} // namespace kelvra::server
