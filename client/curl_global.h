#pragma once

#include <memory>

// libcurl's process-wide initialisation, done once however many threads ask first.
void ensureCurlGlobalInit();

class CookieStore;

// The store's share handle (get()), kept alive while an easy handle still uses it: a detached
// background fetch may outlive the data module that created the store.
std::shared_ptr<void> cookieShareKeepAlive(const CookieStore& store);
