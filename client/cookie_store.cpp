#include "cookie_store.h"

#include <atomic>
#include <mutex>
#include <string>

#include "curl_global.h"
#include "http_client.h"
#include "http_transport.h"

void ensureCurlGlobalInit()
{
    if (const http_transport::Transport* transport = http_transport::get())
        transport->initialise();
}

namespace {

// The transport's cookie share, made on the first request: the store exists from the
// program's start, and the login window needs neither libcurl nor the share to show. Owned
// through a shared_ptr so that requests running on worker threads can keep it alive after the
// store is gone.
struct Share
{
    void* handle = nullptr;
    const http_transport::Transport* transport = nullptr;
    std::once_flag made;

    Share() = default;
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    ~Share()
    {
        if (handle)
            transport->deleteShare(handle);
    }

    void* get()
    {
        std::call_once(made, [this] {
            std::string error;
            transport = http_transport::get(&error);
            if (!transport)
                throw HttpError(error);
            handle = transport->newShare();
        });
        if (!handle)
            throw HttpError("the cookie share cannot be made");
        return handle;
    }
};

std::atomic<TDM1*> g_dataModule{nullptr};

} // namespace

struct CookieStore::Impl
{
    std::shared_ptr<Share> share = std::make_shared<Share>();
};

CookieStore::CookieStore() : m_impl(std::make_unique<Impl>()) {}

CookieStore::~CookieStore() = default;

std::shared_ptr<void> cookieShareKeepAlive(const CookieStore& store)
{
    return store.m_impl->share;
}

void* cookieShareHandle(const std::shared_ptr<void>& keepAlive)
{
    return static_cast<Share*>(keepAlive.get())->get();
}

TDM1::TDM1()
{
    g_dataModule.store(this);
}

TDM1::~TDM1()
{
    TDM1* self = this;
    g_dataModule.compare_exchange_strong(self, nullptr);
}

TDM1* TDM1::instance()
{
    return g_dataModule.load();
}
