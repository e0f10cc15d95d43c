#include "http_client.h"

#include <memory>

#include <curl/curl.h>

#include "cookie_store.h"
#include "curl_global.h"

QByteArray encodeForm(const FormFields& fields)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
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
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        encode(name, body);
        body.append('=');
        encode(value, body);
    }
    return body;
}

HttpClient::HttpClient(Kind kind, CookieStore* store) : m_kind(kind), m_store(nullptr)
{
    if (kind == Kind::Download)
        return;
    if (!store) {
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

namespace {

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

void addHeader(HeaderList& list, const char* line)
{
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (!grown)
        throw HttpError("out of memory");
    list.release();
    list.reset(grown);
}

} // namespace

QByteArray HttpClient::perform(const QString& url, const QByteArray* postBody)
{
    // On the first request, not when the client is made: the login window makes its client
    // before it shows.
    ensureCurlGlobalInit();
    EasyHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw HttpError("curl_easy_init failed");
    CURL* h = curl.get();

    QByteArray body;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // requests run on worker threads too
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (m_connectTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeoutMs));
    if (m_readTimeoutMs > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((m_readTimeoutMs + 999) / 1000));
    }

    HeaderList headers(nullptr, &curl_slist_free_all);
    switch (m_kind) {
    case Kind::Window:
        addHeader(headers, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
        break;
    case Kind::Fetch:
        // Announced as the platform expects, but never decoded: the server answers plain.
        addHeader(headers, "Accept-Encoding: deflate");
        addHeader(headers, "Accept-Language: zh-CN,en,*");
        addHeader(headers, "Content-Type: application/x-www-form-urlencoded");
        addHeader(headers, "Accept:"); // this client sends no Accept; drop libcurl's "*/*"
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0");
        break;
    case Kind::Download:
        break; // libcurl's plain request: Host and "Accept: */*"
    }
    // No "Expect: 100-continue" round trip for larger answers.
    addHeader(headers, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    if (m_shareKeepAlive) {
        // Through the kept reference: the store itself may be gone by the time a worker runs.
        curl_easy_setopt(h, CURLOPT_SHARE, cookieShareHandle(m_shareKeepAlive));
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, ""); // the engine must be on to send shared cookies
    }
    if (postBody) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, postBody->constData());
    }

    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK)
        throw HttpError(std::string(errorText[0] ? errorText : curl_easy_strerror(rc)));
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        throw HttpError("HTTP " + std::to_string(status));
    return body;
}
