#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QByteArray>

// The program's requests go out through libcurl in the module kelvra-http (module_loader.h):
// libcurl and what it links (TLS, Kerberos, LDAP, SSH, HTTP/2 ...) load with the first request
// rather than with the program, before its login window. HttpClient and CookieStore are the
// program's side; this is all the two sides share.
namespace http_transport {

enum class Kind
{
    Window,  // a window's own client
    Fetch,   // the background fetch client
    Download // file downloads
};

struct Request
{
    QByteArray url;
    const QByteArray* postBody = nullptr; // nullptr: GET
    Kind kind = Kind::Window;
    int connectTimeoutMs = 0; // 0 or less: no limit
    int readTimeoutMs = 0;    // idle limit: nothing sent or received for this long
    void* share = nullptr;    // a cookie share of newShare(), or none
    // The most body bytes taken; a longer answer is refused (as soon as its announced length
    // shows it, else where it passes the bound) with Reply::tooLarge set. 0 or less: no bound.
    qint64 maxBodyBytes = 0;
    // When set, the body goes here piece by piece instead of into Reply::body; returning false
    // ends the transfer as a failure.
    std::function<bool(const char* data, qint64 size)> sink;
};

struct Reply
{
    bool ok = false;
    QByteArray body;
    std::string error;     // connection failure, time-out or "HTTP <status>" for a status of 400 and above
    bool tooLarge = false; // refused for passing Request::maxBodyBytes
};

class Transport
{
public:
    virtual ~Transport() = default;
    // libcurl's process-wide set-up (OpenSSL's with it), done once whichever thread asks.
    virtual void initialise() const = 0;
    // A cookie share for requests from several threads; freed by deleteShare.
    virtual void* newShare() const = 0;
    virtual void deleteShare(void* share) const = 0;
    // One request on a fresh handle; safe from any thread.
    virtual Reply perform(const Request& request) const = 0;
};

// The one function the module exports (extern "C"), and its type.
inline constexpr char entryName[] = "kelvra_http_transport";
using Entry = const Transport* (*)();

// The module's transport, loaded on the first call (from any thread) and kept; nullptr, with
// the reason in `error`, when the module cannot be loaded.
const Transport* get(std::string* error = nullptr);

} // namespace http_transport
