#pragma once

#include <memory>

#include <curl/curl.h>

// libcurl's process-wide initialisation, done once however many threads ask first.
void ensureCurlGlobalInit();

class CookieStore;

// The store's share, kept alive while an easy handle still uses it: a detached background fetch
// may outlive the data module that created the store.
std::shared_ptr<void> cookieShareKeepAlive(const CookieStore& store);
// The libcurl share handle of a kept-alive share, made on the first call (from any thread).
CURLSH* cookieShareHandle(const std::shared_ptr<void>& keepAlive);
