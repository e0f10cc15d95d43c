/*
 * Reads POST bodies for the form routes. postForm streams each body under a size cap, and for
 * url-encoded bodies adds only the route's named fields to a copy of the request before calling
 * the handler on it. form::parse refuses bodies with too many fields and skips names that are
 * empty, over 64 bytes or not wanted. After the handler, large bodies are released and memory
 * trimmed.
 */
#include "form_body.h"

#include "guarded_server.h"
#include "http_support.h"
#include "../core/memory.h"

#include <algorithm>

namespace kelvra::server {
namespace {

// Longer names are no field of any form here; they are skipped undecoded.
constexpr std::size_t kMaxNameBytes = 64;

} // namespace

std::optional<httplib::Params> form::parse(const std::string& body, const std::set<std::string>& wanted)
{
    // n '&' separators mean n+1 fields, so a body is refused once it would hold more than
    // kMaxFields fields.
    if (static_cast<std::size_t>(std::count(body.begin(), body.end(), '&')) >= kMaxFields)
        return std::nullopt;
    httplib::Params params;
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string::npos)
            end = body.size();
        // A segment without '=' uses its whole text as the name with an empty value:
        // "user=a%20b&pt", with both names wanted, gives user "a b" and pt "".
        const size_t eq = std::min(body.find('=', pos), end);
        if (eq > pos && eq - pos <= kMaxNameBytes) {
            std::string name = httplib::detail::decode_url(body.substr(pos, eq - pos), true);
            if (wanted.count(name) != 0) {
                const std::string value = eq < end ? body.substr(eq + 1, end - eq - 1) : std::string();
                // Params is a multimap, so a repeated field keeps every value.
                params.emplace(std::move(name), httplib::detail::decode_url(value, true));
            }
        }
        pos = end + 1;
    }
    return params;
}

void postForm(httplib::Server& server, const std::string& pattern, std::set<std::string> fields,
              httplib::Server::Handler handler)
{
    server.Post(pattern,
                [fields = std::move(fields), handler = std::move(handler)](
                    const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                    httplib::Request request = req;
                    bool tooLarge = false;
                    const bool read = reader([&request, &tooLarge](const char* data, size_t length) {
                        tooLarge = request.body.size() + length > kMaxBodyBytes;
                        if (!tooLarge)
                            request.body.append(data, length);
                        return !tooLarge;
                    });
                    if (!read) {
                        GuardedServer::closeAfterAnswer();
                        const int fault = GuardedServer::readFault();
                        // A fault the server reports for the read takes precedence, then 413 for
                        // the size cap, else 400.
                        res.status = fault ? fault : tooLarge ? 413 : 400;
                        return;
                    }
                    // A prefix test, so a charset parameter on the type is accepted; other content
                    // types reach the handler with only query parameters.
                    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
                        auto form = form::parse(request.body, fields);
                        if (!form) {
                            res.status = 400;
                            return;
                        }
                        for (auto& [name, value] : *form)
                            request.params.emplace(name, std::move(value));
                    }
                    handler(request, res);
                    if (request.body.size() >= memory::kLargeRequestBytes) {
                        request = {};
                        memory::trimAfterLargeRequest();
                    }
                });
}

} // namespace kelvra::server
