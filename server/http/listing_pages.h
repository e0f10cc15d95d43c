#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>

namespace kelvra::server {

// Listing answers as sent, kept per discipline and page while the listing's version
// (Database::openListingVersion) stays the same; a new version drops the discipline's pages.
class ListingPages
{
public:
    struct Reply
    {
        std::string body;
        std::string contentType;
    };

    std::optional<Reply> find(const std::string& discipline, std::int64_t page, std::uint64_t version);
    // Only pages that hold rows are kept, so their number stays bounded by the listing's size.
    void keep(const std::string& discipline, std::int64_t page, std::uint64_t version, Reply reply);

private:
    struct Pages
    {
        std::uint64_t version = 0;
        std::map<std::int64_t, Reply> replies;
    };
    std::shared_mutex m_mutex;
    std::map<std::string, Pages> m_disciplines;
};

} // namespace kelvra::server
