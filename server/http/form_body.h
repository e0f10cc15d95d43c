#pragma once

#include <string>

#include <httplib.h>

namespace kelvra::server {

namespace form {
// The fields of an application/x-www-form-urlencoded body: pairs joined by "&", name and
// value split at the first "=", each URL-decoded with "+" as a blank. Pairs without a name
// are skipped; a name may repeat.
httplib::Params parse(const std::string& body);
} // namespace form

// Registers handler for POSTs to pattern. The body is read here, up to kMaxBodyBytes (413
// beyond), and a URL-encoded form in it is added to the request's params, so answers up to
// that size reach the handler (httplib alone stops URL-encoded forms at 8 kB).
void postForm(httplib::Server& server, const std::string& pattern, httplib::Server::Handler handler);

} // namespace kelvra::server
