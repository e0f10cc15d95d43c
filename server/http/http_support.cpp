/*
 * Helpers the route handlers share: JSON answers, the client's address and scheme as told by a
 * trusted proxy, cookies and sessions, number parsing and HTML escaping. sessionOf joins them: it
 * reads the token with cookieValue, hashes it, asks the cache, then the database, and writes the
 * session's last use at most once per kSessionActivityWriteMs. clientAddress and reachedOverHttps
 * believe forwarded headers only when fromTrustedProxy holds.
 */
#include "http_support.h"

#include "../accounts/password_hash.h"
#include "../core/clock.h"
#include "session_cache.h"
#include "../store/database.h"
#include "../store/statement.h"

#include <charconv>
#include <strings.h>

#include <httplib.h>

namespace kelvra::server {
void sendJson(httplib::Response& res, const nlohmann::json& body, int status)
{
    res.status = status;
    // Invalid UTF-8 in the body is replaced rather than throwing while the answer is built.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

void sendJsonWithMember(httplib::Response& res, nlohmann::json body, const std::string& name,
                        const std::string& jsonText)
{
    // Removed first so the member does not appear twice in the text.
    body.erase(name);
    std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.pop_back(); // the closing brace
    // An empty object dumps as "{}", leaving only "{" here and needing no comma; e.g. {"a":1},
    // name "b" and text [2] give {"a":1,"b":[2]}.
    if (text.size() > 1)
        text += ',';
    text += nlohmann::json(name).dump() + ':' + jsonText + '}';
    res.status = 200;
    res.set_content(text, "application/json; charset=utf-8");
}

nlohmann::json refusal(const std::string& message, const std::string& status)
{
    return {{"status", status}, {"message", message}};
}

namespace {

// The last comma-separated item of the last value of a header, without blanks around it.
std::string lastListItem(const httplib::Request& req, const std::string& header)
{
    const size_t count = req.get_header_value_count(header);
    if (count == 0)
        return {};
    const std::string list = req.get_header_value(header, count - 1);
    const size_t comma = list.rfind(',');
    const std::string last = comma == std::string::npos ? list : list.substr(comma + 1);
    const size_t begin = last.find_first_not_of(" \t");
    // An empty or all-blank item yields an empty string.
    if (begin == std::string::npos)
        return {};
    return last.substr(begin, last.find_last_not_of(" \t") - begin + 1);
}

} // namespace

bool fromTrustedProxy(const httplib::Request& req, const ServerSettings& settings)
{
    // With no proxy configured, every peer counts as a direct client.
    return !settings.trustedProxy.empty() && req.remote_addr == settings.trustedProxy;
}

bool reachedOverHttps(const httplib::Request& req, const ServerSettings& settings)
{
    // The scheme is matched without regard to case.
    return fromTrustedProxy(req, settings) && strcasecmp(lastListItem(req, "X-Forwarded-Proto").c_str(), "https") == 0;
}

std::string clientAddress(const httplib::Request& req, const ServerSettings& settings)
{
    if (!fromTrustedProxy(req, settings))
        return req.remote_addr;
    const std::string forwarded = lastListItem(req, "X-Forwarded-For");
    // A proxy request without X-Forwarded-For falls back to the proxy's own address.
    return forwarded.empty() ? req.remote_addr : forwarded;
}

std::string cookieValue(const httplib::Request& req, const std::string& name)
{
    const size_t count = req.get_header_value_count("Cookie");
    for (size_t n = 0; n < count; ++n) {
        const std::string header = req.get_header_value("Cookie", n);
        size_t pos = 0;
        // Pairs are split on ';' with leading blanks dropped; the name must match exactly, and the
        // first match across all Cookie headers wins.
        while (pos < header.size()) {
            size_t end = header.find(';', pos);
            if (end == std::string::npos)
                end = header.size();
            std::string pair = header.substr(pos, end - pos);
            const size_t first = pair.find_first_not_of(' ');
            pair = first == std::string::npos ? std::string() : pair.substr(first);
            const size_t eq = pair.find('=');
            if (eq != std::string::npos && pair.substr(0, eq) == name) {
                std::string value = pair.substr(eq + 1);
                while (!value.empty() && value.back() == ' ')
                    value.pop_back();
                return value;
            }
            pos = end + 1;
        }
    }
    return {};
}

std::optional<SessionRecord> sessionOf(const httplib::Request& req, Database& db, SessionCache* cache)
{
    const std::string token = cookieValue(req, kSessionCookie);
    // Only a token of 64 lowercase hex digits is hashed or looked up; anything else is not logged
    // in.
    if (token.size() != 64 || token.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    // Sessions are stored and found by the token's SHA-256, not by the token itself.
    const std::string stored = password_hash::sha256Hex(token);
    const std::int64_t now = clock::nowMs();
    if (cache) {
        auto kept = cache->find(stored, now);
        // A cached session is used only while its last use is not in the future and younger than
        // the write interval; otherwise the database is read so the activity gets written.
        if (kept && now - kept->lastSeen >= 0 && now - kept->lastSeen < kSessionActivityWriteMs)
            return kept;
    }
    auto session = db.findSession(stored);
    if (!session)
        return std::nullopt;
    // Unused for more than kSessionIdleMs counts as expired.
    if (now - session->lastSeen > kSessionIdleMs)
        return std::nullopt;
    if (now - session->lastSeen >= kSessionActivityWriteMs) {
        try {
            db.touchSession(session->token, now);
            session->lastSeen = now;
        } catch (const StoreError&) {
            // Not logged: while the disk is full every request would add a line. The next
            // request tries again.
        }
    }
    if (cache)
        cache->keep(*session, now);
    return session;
}

std::optional<std::int64_t> parsePositive(const std::string& text)
{
    // At most 18 digits keeps the value below the int64 maximum, so from_chars cannot overflow;
    // "0" and "000" fail at the check below.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value <= 0)
        return std::nullopt;
    return value;
}

std::string htmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace kelvra::server
