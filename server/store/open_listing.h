#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3;

namespace kelvra::server {

// The ids of the challenges a discipline's listing shows, newest first, kept between
// requests so a page costs the same whatever the number of challenges. The list is read
// again from the listing index after any change to the challenges table (on this connection
// or, seen through PRAGMA data_version, on another one) and when an acceptance in it turns
// stale. The caller serialises all calls with the other uses of the connection.
class OpenListing
{
public:
    // Listed: submitted by the sender and not taken (status 'open'), or taken and abandoned
    // (status 'accepted' and accepted_at + pktime + mmtime + ?3 < ?2), in one indexed term on
    // the challenge row "c"; ?2 is now in ms, ?3 the stale grace. The schema keeps
    // "taken_until": 0 while open, accepted_at + pktime + mmtime while accepted, NULL otherwise.
    static constexpr const char* kListedCondition = " (c.taken_until < ?2 - ?3) ";
    // The statement that reads the list: ?1 discipline, ?2 now, ?3 stale grace (ms).
    static std::string listedIdsSql();

    explicit OpenListing(sqlite3* db);
    ~OpenListing();
    OpenListing(const OpenListing&) = delete;
    OpenListing& operator=(const OpenListing&) = delete;

    // Valid until the next call.
    const std::vector<std::int64_t>& ids(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs);
    // A number that changes whenever the ids (or a listed row) may have changed: what is
    // rendered from the listing may be kept under it.
    std::uint64_t version(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs);

private:
    struct Entry
    {
        std::vector<std::int64_t> ids;
        std::uint64_t changes = 0;
        std::int64_t dataVersion = 0;
        std::int64_t graceMs = 0;
        std::int64_t readAt = 0;
        // The first moment an acceptance not yet stale at readAt turns stale.
        std::int64_t validUntil = 0;
        std::uint64_t version = 0;
    };

    Entry& current(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs);

    static void changed(void* self, int operation, const char* database, const char* table, long long rowid);
    std::int64_t dataVersion() const;
    void read(Entry& entry, const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs);

    sqlite3* m_db;
    std::uint64_t m_changes = 0;
    std::uint64_t m_reads = 0;
    std::map<std::string, Entry> m_entries;
};

} // namespace kelvra::server
