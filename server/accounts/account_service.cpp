/*
 * Enforces the account naming and password rules against the database. Names are normalised to
 * NFKC before checking, storing or lookup, and each stored name gets a look-alike key, so a new
 * name is refused when its key matches an existing one or the practice opponent's. Login passes
 * through LoginThrottle before any password check and reports every checked outcome back to it.
 */
#include "account_service.h"

#include "look_alike.h"
#include "password_hash.h"
#include "../core/clock.h"
#include "../core/utf8.h"
#include "../practice/practice_opponent.h"
#include "../store/database.h"

namespace kelvra::server {

AccountService::AccountService(Database& db) : m_db(db)
{
    // Each user without a name key gets one, unless the name is not valid UTF-8.
    for (const auto& [id, name] : m_db.usersWithoutNameKey())
        if (utf8::isValid(name))
            m_db.setNameKey(id, look_alike::key(name));
}

std::string AccountService::normalName(const std::string& name)
{
    return utf8::isValid(name) ? utf8::nfkc(name) : name;
}

std::string AccountService::checkName(const std::string& name)
{
    if (!utf8::isValid(name))
        return "用户名编码无效";
    const size_t length = utf8::length(name);
    // The bounds apply to utf8::length, not to the byte size of the string.
    if (length < 1 || length > 32)
        return "用户名须为1到32个字符";
    if (utf8::hasControl(name))
        return "用户名不能包含控制字符";
    if (utf8::hasInvisible(name))
        return "用户名不能包含不可见字符或文字方向控制字符";
    if (utf8::hasBlankAtEnds(name))
        return "用户名首尾不能是空格";
    return {};
}

std::string AccountService::checkNewName(const std::string& name)
{
    if (auto problem = checkName(name); !problem.empty())
        return problem;
    // A name may pass checkName yet be refused here, since new names face the stricter look-alike
    // tests.
    if (look_alike::hasBlankLooking(name))
        return "用户名不能包含不可见字符或文字方向控制字符";
    if (look_alike::mixesScripts(name))
        return "用户名不能混用容易相互混淆的文字";
    return {};
}

std::string AccountService::checkPassword(const std::string& password)
{
    if (!utf8::isValid(password))
        return "密码编码无效";
    const size_t length = utf8::length(password);
    if (length < 6 || length > 64)
        return "密码须为6到64个字符";
    if (utf8::hasControl(password))
        return "密码不能包含控制字符";
    return {};
}

AccountService::Created AccountService::create(const std::string& givenName, const std::string& password)
{
    const std::string name = normalName(givenName);
    if (auto problem = checkNewName(name); !problem.empty())
        return {false, problem};
    if (auto problem = checkPassword(password); !problem.empty())
        return {false, problem};
    const std::string key = look_alike::key(name);
    if (key == look_alike::key(PracticeOpponent::kUserName))
        return {false, "该用户名已被保留"};
    // The exact name is tested before its look-alike key, so an identical name gets the plainer
    // message.
    if (m_db.findUser(name))
        return {false, "用户名已存在"};
    if (m_db.nameKeyTaken(key))
        return {false, "用户名与已有用户名过于相似"};
    const PasswordHash h = password_hash::make(password);
    const auto id = m_db.createUser(name, h.salt, h.hash, h.iterations, clock::nowMs());
    // A failed insert is also reported as a taken name.
    if (!id)
        return {false, "用户名已存在"};
    m_db.setNameKey(*id, key);
    return {true, {}};
}

namespace {

// Spends the work of checking a password, so response times do not reveal which names exist.
void spendAVerification(const std::string& password)
{
    // Hashed once, on first use, and reused for every verification spent.
    static const PasswordHash dummy = password_hash::make("kelvra-timing-equaliser");
    password_hash::verify(password, dummy);
}

} // namespace

std::optional<std::int64_t> AccountService::authenticate(const std::string& name, const std::string& password)
{
    const auto user = m_db.findUser(name);
    if (!user) {
        spendAVerification(password);
        return std::nullopt;
    }
    if (!password_hash::verify(password, PasswordHash{user->salt, user->hash, user->iterations}))
        return std::nullopt;
    return user->id;
}

AccountService::Login AccountService::login(const std::string& givenName, const std::string& password,
                                            const std::string& address)
{
    const std::string name = normalName(givenName);
    Login result;
    result.wait = m_throttle.waitBefore(name, address);
    // While the throttle asks to wait, nothing is checked and neither success nor failure is
    // recorded.
    if (result.wait.count() > 0)
        return result;
    // Only checkName applies here, not checkNewName's look-alike rules.
    if (checkName(name).empty()) {
        result.userId = authenticate(name, password);
    } else {
        // No such account can exist; answer no quicker than for a name that might.
        spendAVerification(password);
    }
    // An invalid name counts as a failure for the throttle.
    if (result.userId)
        m_throttle.succeeded(name, address);
    else
        m_throttle.failed(name, address);
    return result;
}

} // namespace kelvra::server
