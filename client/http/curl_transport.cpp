// The module kelvra-http: the program's requests through libcurl (http_transport.h).
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include <curl/curl.h>

#include <QtGlobal>

#include "http_transport.h"

namespace {

using http_transport::Kind;
using http_transport::Reply;
using http_transport::Request;

// The share handle and one mutex per kind of shared data.
struct Share
{
    CURLSH* handle = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<Share*>(user)->locks[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<Share*>(user)->locks[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].unlock();
    }
};

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// Where the body of one transfer goes, and how much of it may come.
struct BodyTarget
{
    const Request& request;
    Reply& reply;
    qint64 received = 0;
};

size_t takeBody(char* data, size_t size, size_t count, void* user)
{
    auto* target = static_cast<BodyTarget*>(user);
    const auto n = static_cast<qint64>(size * count);
    target->received += n;
    const qint64 bound = target->request.maxBodyBytes;
    if (bound > 0 && target->received > bound) {
        target->reply.tooLarge = true;
        return 0; // libcurl ends the transfer with a write error
    }
    if (target->request.sink)
        return target->request.sink(data, n) ? size * count : 0;
    target->reply.body.append(data, static_cast<qsizetype>(n));
    return size * count;
}

// The read time-out: the request ends when nothing has moved (no byte sent or received) for
// the limit once the connection stands. libcurl's low-speed check averages over its last
// seconds, so the bytes of a POST body kept a silent server alive some seconds past the limit.
struct IdleWatch
{
    using Clock = std::chrono::steady_clock;
    CURL* handle = nullptr;
    std::chrono::milliseconds limit{0};
    Clock::time_point lastMove = Clock::now();
    curl_off_t moved = -1;
    bool expired = false;

    static int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
    {
        auto* w = static_cast<IdleWatch*>(user);
        const Clock::time_point now = Clock::now();
        curl_off_t connectedAt = 0;
        curl_easy_getinfo(w->handle, CURLINFO_CONNECT_TIME_T, &connectedAt);
        if (connectedAt == 0 || dlnow + ulnow != w->moved) {
            // Still connecting (the connect time-out rules), or bytes moved: the wait restarts.
            w->moved = dlnow + ulnow;
            w->lastMove = now;
            return 0;
        }
        if (now - w->lastMove < w->limit)
            return 0;
        w->expired = true;
        return 1; // ends the transfer
    }
};

bool addHeader(HeaderList& list, const char* line)
{
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (!grown)
        return false;
    list.release();
    list.reset(grown);
    return true;
}

Reply failure(std::string error)
{
    Reply reply;
    reply.error = std::move(error);
    return reply;
}

class CurlTransport final : public http_transport::Transport
{
public:
    void initialise() const override
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    void* newShare() const override
    {
        initialise();
        auto share = std::make_unique<Share>();
        share->handle = curl_share_init();
        if (!share->handle)
            return nullptr;
        curl_share_setopt(share->handle, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(share->handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(share->handle, CURLSHOPT_USERDATA, share.get());
        curl_share_setopt(share->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        return share.release();
    }

    void deleteShare(void* share) const override
    {
        auto* s = static_cast<Share*>(share);
        if (!s)
            return;
        curl_share_cleanup(s->handle);
        delete s;
    }

    Reply perform(const Request& request) const override;
};

Reply CurlTransport::perform(const Request& request) const
{
    initialise();
    EasyHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return failure("curl_easy_init failed");
    CURL* h = curl.get();

    Reply reply;
    BodyTarget body{request, reply};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // requests run on worker threads too
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &takeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    // An announced length above the bound is refused before any of the body is read.
    if (request.maxBodyBytes > 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    if (request.connectTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
    IdleWatch idle;
    if (request.readTimeoutMs > 0) {
        idle.handle = h;
        idle.limit = std::chrono::milliseconds(request.readTimeoutMs);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &IdleWatch::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &idle);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    HeaderList headers(nullptr, &curl_slist_free_all);
    bool listed = true;
    switch (request.kind) {
    case Kind::Window:
        listed = addHeader(headers, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
        break;
    case Kind::Fetch:
        // Announced as the platform expects, but never decoded: the server answers plain.
        listed = addHeader(headers, "Accept-Encoding: deflate") && addHeader(headers, "Accept-Language: zh-CN,en,*") &&
                 addHeader(headers, "Content-Type: application/x-www-form-urlencoded") &&
                 addHeader(headers, "Accept:"); // this client sends no Accept; drop libcurl's "*/*"
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0");
        break;
    case Kind::Download:
        break; // libcurl's plain request: Host and "Accept: */*"
    }
    // No "Expect: 100-continue" round trip for larger answers.
    if (!listed || !addHeader(headers, "Expect:"))
        return failure("out of memory");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    if (request.share) {
        curl_easy_setopt(h, CURLOPT_SHARE, static_cast<Share*>(request.share)->handle);
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, ""); // the engine must be on to send shared cookies
    }
    if (request.postBody) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.postBody->constData());
    }

    const CURLcode rc = curl_easy_perform(h);
    if (idle.expired)
        return failure("read time-out after " + std::to_string(request.readTimeoutMs) + " ms");
    if (rc == CURLE_FILESIZE_EXCEEDED || reply.tooLarge) {
        Reply refused = failure("answer larger than " + std::to_string(request.maxBodyBytes) + " bytes");
        refused.tooLarge = true;
        return refused;
    }
    if (rc != CURLE_OK)
        return failure(errorText[0] ? errorText : curl_easy_strerror(rc));
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        return failure("HTTP " + std::to_string(status));
    reply.ok = true;
    return reply;
}

} // namespace

extern "C" Q_DECL_EXPORT const http_transport::Transport* kelvra_http_transport()
{
    // Never destroyed: a cookie store made before the module was loaded (the data module, a
    // static in some programs) frees its share through it when the program exits, after the
    // module's own statics are gone.
    static const CurlTransport* const transport = new CurlTransport;
    return transport;
}
static_assert(std::is_same_v<decltype(&kelvra_http_transport), http_transport::Entry>);
