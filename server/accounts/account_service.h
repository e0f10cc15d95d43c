#pragma once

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
    explicit AccountService(Database& db);

    // Empty when the name is acceptable, otherwise a message for the user.
    static std::string checkName(const std::string& name);
    static std::string checkPassword(const std::string& password);

    struct Created
    {
        bool ok = false;
        std::string message; // why not, in Chinese
    };
    Created create(const std::string& name, const std::string& password);

    // The user's id when the password matches. Takes about as long for unknown names.
    std::optional<std::int64_t> authenticate(const std::string& name, const std::string& password);

private:
    Database& m_db;
};

} // namespace kelvra::server
