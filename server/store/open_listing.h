#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kelvra::server {

// The ids of the challenges a discipline's listing shows, newest first, kept between
// requests so a page costs the same whatever the number of challenges. A change to the
// challenges table on this connection is followed row by row: the changed row is read again
// and put into (or taken out of) the kept list at its place. Acceptances turning stale are
// read from the index of running acceptances. The whole list is read again only for what
// cannot be followed: a change by another connection (seen through PRAGMA data_version), a
// rolled-back transaction, or more changes at once than are worth following. The caller
// serialises all calls with the other uses of the connection, except settledVersion().
class OpenListing
{
public:
    // How long a listing worked out stands without a look for other connections' changes.
    static constexpr std::int64_t kForeignLookMs = 1000;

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
    // The version the last ids() or version() call worked out for the discipline, while it
    // surely still holds: nothing changed on this connection since, `now` lies in the time it
    // was worked out for, and the look for other connections' changes is less than
    // kForeignLookMs old. Needs neither the connection nor the caller's serialisation, so an
    // unchanged listing's readers do not queue for the store; nullopt: ask version().
    std::optional<std::uint64_t> settledVersion(const std::string& discipline, std::int64_t now,
                                                std::int64_t staleGraceMs) const;
    // How many times a list was read whole from the index (for the tests and the bench).
    std::uint64_t fullReads() const { return m_fullReads; }

private:
    struct Entry
    {
        std::vector<std::int64_t> ids;
        // created_at of each id: the listing's order is (created_at, id), newest first.
        std::vector<std::int64_t> createdAt;
        bool known = false;
        std::int64_t dataVersion = 0;
        std::int64_t graceMs = 0;
        // The list is right for every moment from readAt up to validUntil.
        std::int64_t readAt = 0;
        // The first moment an acceptance not yet stale at readAt turns stale.
        std::int64_t validUntil = 0;
        std::uint64_t version = 0;
    };
    // A changed row as it is now; absent when deleted.
    struct Row
    {
        bool exists = false;
        std::string discipline;
        std::int64_t createdAt = 0;
        bool taken = false; // taken_until is not NULL
        std::int64_t takenUntil = 0;
    };

    // What settledVersion() answers from: an entry's version and the moments it holds for.
    struct Settled
    {
        std::uint64_t version = 0;
        std::int64_t graceMs = 0;
        std::int64_t from = 0;     // when it was worked out and other connections' changes looked at
        std::int64_t until = 0;    // the entry's validUntil
        std::uint64_t changes = 0; // m_changes when it was worked out
    };

    Entry& current(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs);
    void settle(const std::string& discipline, const Entry& entry, std::int64_t now);

    static void changed(void* self, int operation, const char* database, const char* table, long long rowid);
    static void rolledBack(void* self);
    std::int64_t dataVersion();
    void followChanges();
    Row readRow(std::int64_t id) const;
    void follow(const std::string& discipline, Entry& entry, std::int64_t id, const Row& row);
    void turnStale(const std::string& discipline, Entry& entry, std::int64_t now);
    void place(Entry& entry, std::int64_t id, std::int64_t createdAt);
    void readValidUntil(const std::string& discipline, Entry& entry);
    void read(Entry& entry, const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs);

    sqlite3* m_db;
    sqlite3_stmt* m_dataVersion = nullptr;
    // Rows of the challenges table changed on this connection and not yet followed.
    std::vector<std::int64_t> m_changed;
    // A change the kept lists cannot follow: every list is read again.
    bool m_lost = false;
    std::uint64_t m_versions = 0;
    std::uint64_t m_fullReads = 0;
    std::map<std::string, Entry> m_entries;
    // Every change to the challenges table on this connection counts here (in the hooks).
    std::atomic<std::uint64_t> m_changes{0};
    mutable std::shared_mutex m_settledMutex;
    std::map<std::string, Settled, std::less<>> m_settled;
};

} // namespace kelvra::server
