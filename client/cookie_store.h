#pragma once

#include <memory>

// One cookie share of the network module, locked for use from several threads. Every HTTP
// client of the program that carries the login attaches to the same store.
class CookieStore
{
public:
    CookieStore();
    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

private:
    friend std::shared_ptr<void> cookieShareKeepAlive(const CookieStore& store);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The data module created at start-up, after the skin and before the main window. It holds
// the program's one cookie store.
class TDM1
{
public:
    TDM1();
    ~TDM1();

    CookieStore IdCookieManager1;

    // The live data module (nullptr before it is created or after it is destroyed).
    static TDM1* instance();
};
