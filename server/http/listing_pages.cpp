/*
 * Keeps rendered listing pages per discipline under a shared mutex. find takes a shared lock and
 * returns a copy only when the stored version equals the caller's; keep takes an exclusive lock,
 * ignores replies older than the stored version, and clears a discipline's pages when a newer
 * version arrives.
 */
#include "listing_pages.h"

namespace kelvra::server {

std::optional<ListingPages::Reply> ListingPages::find(const std::string& discipline, std::int64_t page,
                                                      std::uint64_t version)
{
    std::shared_lock lock(m_mutex);
    const auto pages = m_disciplines.find(discipline);
    if (pages == m_disciplines.end() || pages->second.version != version)
        return std::nullopt;
    const auto reply = pages->second.replies.find(page);
    if (reply == pages->second.replies.end())
        return std::nullopt;
    return reply->second;
}

void ListingPages::keep(const std::string& discipline, std::int64_t page, std::uint64_t version, Reply reply)
{
    std::unique_lock lock(m_mutex);
    Pages& pages = m_disciplines[discipline];
    if (version < pages.version)
        return; // an answer read before the listing changed
    // E.g. pages held at version 5, a reply for version 6 clears them and starts version 6.
    if (version != pages.version) {
        pages.replies.clear();
        pages.version = version;
    }
    pages.replies[page] = std::move(reply);
}

} // namespace kelvra::server
