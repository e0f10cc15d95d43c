#pragma once

#include <memory>

// libcurl's process-wide initialisation (with OpenSSL's) in the network module, done once
// however many threads ask first; nothing when the module cannot be loaded (the request then
// fails with the reason).
void ensureCurlGlobalInit();

class CookieStore;

// The store's share, kept alive while a request still uses it: a detached background fetch
// may outlive the data module that created the store.
std::shared_ptr<void> cookieShareKeepAlive(const CookieStore& store);
// The transport's cookie share of a kept-alive share, made on the first call (from any thread);
// throws HttpError when it cannot be made.
void* cookieShareHandle(const std::shared_ptr<void>& keepAlive);
