#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include <httplib.h>

namespace kelvra::server {

namespace form {
// The most pairs a form may hold: no page or route reads more than a handful of fields.
inline constexpr std::size_t kMaxFields = 16;

// The fields named in wanted of an application/x-www-form-urlencoded body: pairs joined by
// "&", name and value split at the first "=", each URL-decoded with "+" as a blank. Other
// fields are skipped without decoding their values, as are pairs without a name; a name may
// repeat. Nothing when the body holds more than kMaxFields pairs.
std::optional<httplib::Params> parse(const std::string& body, const std::set<std::string>& wanted);
} // namespace form

// Registers handler for POSTs to pattern. The body is read here, up to kMaxBodyBytes (413
// beyond), and the fields of a URL-encoded form in it that the handler reads (fields) are
// added to the request's params, so answers up to that size reach the handler (httplib alone
// stops URL-encoded forms at 8 kB). A form of more than form::kMaxFields pairs is refused
// with 400.
void postForm(httplib::Server& server, const std::string& pattern, std::set<std::string> fields,
              httplib::Server::Handler handler);

} // namespace kelvra::server
