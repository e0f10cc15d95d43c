#include "cookie_store.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

#include <curl/curl.h>

#include "curl_global.h"

void ensureCurlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// The share handle and one mutex per kind of shared data. It is owned through a shared_ptr
// so that easy handles running on worker threads can keep it alive after the store is gone.
// The handle, and libcurl's initialisation (OpenSSL's with it), wait for the first request:
// the store exists from the program's start, and the login window needs neither to show.
struct Share
{
    CURLSH* handle = nullptr;
    std::once_flag made;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    Share() = default;

    CURLSH* get()
    {
        std::call_once(made, [this] {
            ensureCurlGlobalInit();
            CURLSH* h = curl_share_init();
            if (!h)
                throw std::runtime_error("curl_share_init failed");
            curl_share_setopt(h, CURLSHOPT_LOCKFUNC, &Share::lock);
            curl_share_setopt(h, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
            curl_share_setopt(h, CURLSHOPT_USERDATA, this);
            curl_share_setopt(h, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
            handle = h;
        });
        return handle;
    }
    ~Share()
    {
        if (handle)
            curl_share_cleanup(handle);
    }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<Share*>(user)->locks[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<Share*>(user)->locks[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].unlock();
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

CURLSH* CookieStore::share() const
{
    return m_impl->share->get();
}

std::shared_ptr<void> cookieShareKeepAlive(const CookieStore& store)
{
    return store.m_impl->share;
}

CURLSH* cookieShareHandle(const std::shared_ptr<void>& keepAlive)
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
