#include "server_access.h"
#include "request_defaults.h"

#include <memory>

#include "background_job.h"
#include "curl_global.h"

std::unique_ptr<HttpClient> TMyFun::backgroundClient()
{
    // Here, on the calling thread, rather than on the worker's first request: OpenSSL keeps
    // per-thread state for the thread that sets it up, and a worker whose wait was abandoned
    // may still be running when the program ends, taking that state with it unfreed.
    ensureCurlGlobalInit();
    auto client = std::make_unique<HttpClient>(HttpClient::Kind::Fetch); // TDM1's store, if any
    client->setConnectTimeout(request_defaults::kTimeoutMs);
    client->setReadTimeout(request_defaults::kTimeoutMs);
    return client;
}

QString TMyFun::getIdhttp(const QString& url, CancelFlag& iscanclose)
{
    // The worker owns the client and the buffer: both live until it ends, also when the wait
    // was abandoned.
    struct Fetch
    {
        std::unique_ptr<HttpClient> client;
        QByteArray buffer;
    };
    auto fetch = std::make_shared<Fetch>();
    fetch->client = backgroundClient();
    const bool done = background::run(
        [fetch, url] {
            try {
                fetch->buffer = fetch->client->get(url);
            } catch (...) {
                fetch->buffer.clear(); // failures are not reported: the caller sees an empty text
            }
        },
        iscanclose);
    return done ? QString::fromUtf8(fetch->buffer) : QString();
}
