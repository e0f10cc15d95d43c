/*
 * Loads the network module's transport once, under a mutex, and hands the same pointer to every
 * caller.
 */
#include "http_transport.h"

#include <mutex>

#include "module_loader.h"

namespace http_transport {

const Transport* get(std::string* error)
{
    static std::mutex mutex;
    static const Transport* loaded = nullptr;
    std::lock_guard lock(mutex);
    // A failed load leaves loaded null, so the next call tries again. error is filled only on a
    // failed attempt, and only when the caller asked for it.
    if (!loaded) {
        QString why;
        const auto entry = reinterpret_cast<Entry>(modules::entry(QStringLiteral(KELVRA_HTTP_MODULE), entryName, &why));
        loaded = entry ? entry() : nullptr;
        if (!loaded && error)
            *error = "the network module cannot be loaded: " + why.toStdString();
    }
    return loaded;
}

} // namespace http_transport
