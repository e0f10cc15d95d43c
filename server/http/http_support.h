#pragma once

#include "../core/server_settings.h"
#include "../store/records.h"

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace kelvra::server {

class Database;
class SessionCache;

inline constexpr const char* kSessionCookie = "KELVRA_SESSION";
inline constexpr const char* kNotLoggedIn = "没有登录或登录已过期";
// A login stays valid while it is used at least once a day.
inline constexpr std::int64_t kSessionIdleMs = 24LL * 3600 * 1000;
// A login's last use is written at most this often; the expiry may come that much early.
inline constexpr std::int64_t kSessionActivityWriteMs = 60 * 1000;
// Largest request body accepted, and the largest form field the web pages take.
inline constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

void sendJson(httplib::Response& res, const nlohmann::json& body, int status = 200);
// `body` with its member `name` replaced by `jsonText`, given as JSON text (an object whose
// member names repeat cannot live in a json value).
void sendJsonWithMember(httplib::Response& res, nlohmann::json body, const std::string& name,
                        const std::string& jsonText);
// {"status": status, "message": message}, for answers outside the client's routes (an unknown
// address, a failed request); the routes answer through envelope.h.
nlohmann::json refusal(const std::string& message, const std::string& status = "fail");

// The session named by the request's cookie, if it exists and has not expired. Its last use
// is written when the stored one is older than kSessionActivityWriteMs; a failed write (a full
// disk) does not refuse the request.
// With a cache, a session kept there recently, with no activity to write, is not read again.
std::optional<SessionRecord> sessionOf(const httplib::Request& req, Database& db, SessionCache* cache = nullptr);
std::string cookieValue(const httplib::Request& req, const std::string& name);

// Whether the request came from the trusted reverse proxy (ServerSettings::trustedProxy).
bool fromTrustedProxy(const httplib::Request& req, const ServerSettings& settings);

// The client's address: the peer's, or, when the peer is the trusted reverse proxy, the last
// address of its X-Forwarded-For (the one the proxy itself wrote).
std::string clientAddress(const httplib::Request& req, const ServerSettings& settings);

// Whether the client reached the platform over https: told only by the trusted reverse proxy,
// in the last value of its X-Forwarded-Proto.
bool reachedOverHttps(const httplib::Request& req, const ServerSettings& settings);

// A positive decimal id or page number; nothing for anything else.
std::optional<std::int64_t> parsePositive(const std::string& text);

// Escapes &, <, >, " and ' for HTML text and attributes.
std::string htmlEscape(const std::string& text);

} // namespace kelvra::server
