/*
 * Builds form bodies and runs HttpClient requests through the loaded transport module. The
 * constructor picks the cookie store: the one given, else the data module's, and none for
 * Download. It then takes a shared reference to that store's share. Each get, post and download
 * ends in perform, which fills a transport Request from the client's settings and turns a failed
 * Reply into HttpError.
 */
#include "http_client.h"

#include <memory>

#include "cookie_store.h"
#include "curl_global.h"
#include "http_transport.h"
#include "request_defaults.h"

QByteArray encodeForm(const FormFields& fields)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    // For example, "a b&é" encodes as "a+b%26%C3%A9": letters are kept, the blank becomes '+', and
    // '&' and each UTF-8 byte of é become %XX.
    auto encode = [](const QString& text, QByteArray& out) {
        for (const char ch : text.toUtf8()) {
            const auto c = static_cast<unsigned char>(ch);
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
                c == '.' || c == '_') {
                out.append(static_cast<char>(c));
            } else if (c == ' ') {
                out.append('+');
            } else {
                out.append('%');
                out.append(hexDigits[c >> 4]);
                out.append(hexDigits[c & 0x0f]);
            }
        }
    };
    QByteArray body;
    // Pairs are joined with '&' in the given order and duplicates are kept; an empty list gives an
    // empty body.
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        encode(name, body);
        body.append('=');
        encode(value, body);
    }
    return body;
}

HttpClient::HttpClient(Kind kind, CookieStore* store)
    : m_kind(kind), m_store(nullptr), m_maxAnswerBytes(request_defaults::kMaxTextAnswerBytes)
{
    // Download clients stay detached, with no store and no keep-alive, so their requests carry no
    // cookies.
    if (kind == Kind::Download)
        return;
    if (!store) {
        // When no data module exists yet, the client stays without a store and its requests send
        // no cookies.
        if (TDM1* dm = TDM1::instance())
            store = &dm->IdCookieManager1;
    }
    m_store = store;
    if (store)
        m_shareKeepAlive = cookieShareKeepAlive(*store);
}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::get(const QString& url)
{
    return perform(url, nullptr);
}

QByteArray HttpClient::post(const QString& url, const FormFields& fields)
{
    const QByteArray body = encodeForm(fields);
    return perform(url, &body);
}

void HttpClient::download(const QString& url, const std::function<bool(const char*, qint64)>& sink)
{
    perform(url, nullptr, sink);
}

QByteArray HttpClient::perform(const QString& url, const QByteArray* postBody,
                               const std::function<bool(const char*, qint64)>& sink)
{
    std::string error;
    // The transport module is loaded on the first request; if it cannot be loaded, the reason is
    // raised as HttpError.
    const http_transport::Transport* transport = http_transport::get(&error);
    if (!transport)
        throw HttpError(error);
    http_transport::Request request;
    request.url = url.toUtf8();
    // The pointer refers to the caller's local body, which stays valid because the transport call
    // below is synchronous. get and post pass an empty sink, so their body is collected in the
    // reply.
    request.postBody = postBody;
    request.kind = m_kind;
    request.connectTimeoutMs = m_connectTimeoutMs;
    request.readTimeoutMs = m_readTimeoutMs;
    request.maxBodyBytes = m_maxAnswerBytes;
    request.sink = sink;
    // Through the kept reference: the store itself may be gone by the time a worker runs.
    if (m_shareKeepAlive)
        request.share = cookieShareHandle(m_shareKeepAlive);
    http_transport::Reply reply = transport->perform(request);
    if (!reply.ok)
        throw HttpError(reply.error);
    return std::move(reply.body);
}
