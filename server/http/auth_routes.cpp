/*
 * Serves the login form. It checks the fields, deciphers the password with the content key and
 * asks the account service to verify it; that service may impose a wait after repeated failures.
 * On success it stores a new session keyed by the hash of a random token and returns the token as
 * a cookie. Logins also prune idle sessions, at most once per interval across all threads, through
 * a shared atomic timestamp.
 */
#include "auth_routes.h"

#include "envelope.h"
#include "form_body.h"
#include "http_support.h"
#include "route_context.h"
#include "../accounts/account_service.h"
#include "../accounts/password_hash.h"
#include "../core/clock.h"
#include "../core/utf8.h"
#include "../store/database.h"

#include "data_cipher.h"

#include <httplib.h>

#include <atomic>
#include <memory>

namespace kelvra::server {
namespace {

// Sessions idle for over a day are removed at a login at most this often.
constexpr std::int64_t kSessionExpiryIntervalMs = 60 * 1000;

} // namespace

void registerAuthRoutes(httplib::Server& server, RouteContext& ctx)
{
    // When this process last removed the sessions idle for over a day: once a minute is enough
    // (an idle session is refused whether or not its row is still there).
    auto lastExpiry = std::make_shared<std::atomic<std::int64_t>>(0);
    // Only these three fields are taken from a url-encoded body; any other field is dropped by the
    // form parser.
    postForm(server, "/User/userlogin/", {"user", "password", "pt"},
             [&ctx, lastExpiry](const httplib::Request& req, httplib::Response& res) {
                 if (!req.has_param("user") || !req.has_param("password")) {
                     sendJson(res, refusal(Route::Login, "缺少用户名或密码", "error"));
                     return;
                 }
                 const std::string user = req.get_param_value("user");
                 // A missing platform counts as "pc"; a supplied one must be at most 32 bytes of
                 // valid UTF-8 with no control characters before it is stored with the session.
                 std::string pt = req.has_param("pt") ? req.get_param_value("pt") : std::string("pc");
                 if (pt.size() > 32 || !utf8::isValid(pt) || utf8::hasControl(pt)) {
                     sendJson(res, refusal(Route::Login, "登录平台参数无效", "error"));
                     return;
                 }
                 std::string password;
                 try {
                     password = cipher::decipher(req.get_param_value("password"), ctx.keys.content);
                 } catch (const std::exception&) {
                     sendJson(res, refusal(Route::Login, "密码解密失败，请检查客户端密钥设置", "error"));
                     return;
                 }
                 // Checked after deciphering, since a non-empty enciphered field can still
                 // decipher to an empty password.
                 if (user.empty() || password.empty()) {
                     sendJson(res, refusal(Route::Login, "用户名或密码不能为空", "error"));
                     return;
                 }
                 const auto attempt = ctx.accounts.login(user, password, clientAddress(req, ctx.settings));
                 if (attempt.wait.count() > 0) {
                     // Rounds the wait up to whole seconds, so 1500 ms is shown as 2 and 1000 ms
                     // as 1.
                     const auto seconds = (attempt.wait.count() + 999) / 1000;
                     sendJson(res,
                              refusal(Route::Login, "登录失败次数过多，请" + std::to_string(seconds) + "秒后再试"));
                     return;
                 }
                 const auto& userId = attempt.userId;
                 if (!userId) {
                     sendJson(res, refusal(Route::Login, "用户名或密码错误"));
                     return;
                 }
                 const std::string token = password_hash::randomHex(32);
                 const std::int64_t now = clock::nowMs();
                 std::int64_t last = lastExpiry->load();
                 // Only the login whose compare-exchange moves the stamp from the value it read
                 // runs the deletion; a concurrent login that loses the race skips it.
                 if (now - last >= kSessionExpiryIntervalMs && lastExpiry->compare_exchange_strong(last, now))
                     ctx.db.deleteSessionsIdleSince(now - kSessionIdleMs);
                 // Only the SHA-256 of the token is stored; the raw token exists only in the
                 // cookie.
                 ctx.db.createSession(password_hash::sha256Hex(token), *userId, pt, now);
                 // Over https (behind the proxy) the cookie is never sent back in the clear.
                 const char* secure = reachedOverHttps(req, ctx.settings) ? "; Secure" : "";
                 res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + token +
                                                  "; Path=/; HttpOnly; SameSite=Lax" + secure);
                 sendJson(res, answer(Route::Login, {{"message", "登录成功"}}));
             });
}

} // namespace kelvra::server
