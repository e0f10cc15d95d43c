#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "http_transport.h"

class CookieStore;

// Raised by HttpClient on connection failure, time-out or an HTTP error status.
class HttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using FormFields = std::vector<std::pair<QString, QString>>;

// Encodes fields as application/x-www-form-urlencoded from their UTF-8 bytes: A-Z a-z 0-9
// and "*-._" kept, blank as "+", everything else "%XX" (upper-case hex).
QByteArray encodeForm(const FormFields& fields);

// A synchronous libcurl client of one of the three kinds the program uses.
//  - Window:   a window's own client (IdHTTP1): Accept and "Mozilla/3.0 (compatible; Indy Library)"
//  - Fetch:    the background fetch client: deflate/zh-CN/form content type, "Mozilla/5.0", no Accept
//  - Download: plain client for file downloads, never attached to a cookie store
// Time-outs default to 10000 ms; callers set them before each request as the windows do.
// The connect time-out bounds the TCP connect; the read time-out is an idle limit: the request
// fails when, once connected, no byte is sent or received during that many milliseconds
// (checked about once a second). 0 or less disables either limit.
// Each request uses a fresh libcurl handle; one client serves one thread at a time.
class HttpClient
{
public:
    using Kind = http_transport::Kind;

    // store: the cookie store to attach (ignored for Download); nullptr attaches TDM1's store
    // when one exists.
    explicit HttpClient(Kind kind, CookieStore* store = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setReadTimeout(int ms) { m_readTimeoutMs = ms; }
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // The most an answer may hold (request_defaults.h); a longer one raises HttpError, once
    // its announced length or the bytes received pass the bound. Defaults to
    // request_defaults::kMaxTextAnswerBytes; 0 or less: no bound.
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

    // Bodies are returned as received (bytes); getText/postText decode them as UTF-8.
    QByteArray get(const QString& url);
    QByteArray post(const QString& url, const FormFields& fields);
    QString getText(const QString& url) { return QString::fromUtf8(get(url)); }
    QString postText(const QString& url, const FormFields& fields) { return QString::fromUtf8(post(url, fields)); }
    // GET whose body goes to `sink` as it arrives, never held whole; `sink` returning false
    // ends the transfer, which then raises HttpError.
    void download(const QString& url, const std::function<bool(const char* data, qint64 size)>& sink);

private:
    QByteArray perform(const QString& url, const QByteArray* postBody,
                       const std::function<bool(const char*, qint64)>& sink = {});

    Kind m_kind;
    CookieStore* m_store;
    std::shared_ptr<void> m_shareKeepAlive; // the store's share outlives a detached request
    int m_readTimeoutMs = 10000;
    int m_connectTimeoutMs = 10000;
    qint64 m_maxAnswerBytes;
};
