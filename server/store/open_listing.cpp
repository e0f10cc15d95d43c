#include "open_listing.h"

#include "shared_sql.h"
#include "statement.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include <sqlite3.h>

namespace kelvra::server {
namespace {

// More changed rows than this between two listings are read again as a whole rather than
// followed one by one (a bulk repair, a purge).
constexpr std::size_t kMostFollowed = 256;

} // namespace

// The listing index covers this statement: no table row is read and nothing is sorted.
std::string OpenListing::listedIdsSql()
{
    return std::string("SELECT c.id, c.created_at FROM challenges c WHERE c.discipline = ?1 AND") +
           listedCondition("?2", "?3") + "ORDER BY c.created_at DESC, c.id DESC";
}

OpenListing::OpenListing(sqlite3* db) : m_db(db)
{
    // The hook runs inside SQLite's write: it only notes the row, without allocating.
    m_changed.reserve(kMostFollowed);
    sqlite3_update_hook(m_db, &OpenListing::changed, this);
    sqlite3_rollback_hook(m_db, &OpenListing::rolledBack, this);
}

OpenListing::~OpenListing()
{
    sqlite3_finalize(m_dataVersion);
    sqlite3_update_hook(m_db, nullptr, nullptr);
    sqlite3_rollback_hook(m_db, nullptr, nullptr);
}

void OpenListing::changed(void* self, int, const char* database, const char* table, long long rowid)
{
    auto* listing = static_cast<OpenListing*>(self);
    if (std::strcmp(table, "challenges") != 0 || std::strcmp(database, "main") != 0)
        return;
    listing->m_changes.fetch_add(1, std::memory_order_release);
    if (listing->m_lost)
        return;
    if (listing->m_changed.size() == kMostFollowed) {
        listing->m_lost = true;
        listing->m_changed.clear();
        return;
    }
    listing->m_changed.push_back(rowid);
}

// The rows noted by a transaction that is undone did not change after all, but may have been
// followed already.
void OpenListing::rolledBack(void* self)
{
    auto* listing = static_cast<OpenListing*>(self);
    listing->m_changes.fetch_add(1, std::memory_order_release);
    listing->m_lost = true;
    listing->m_changed.clear();
}

// Asked before every listing: prepared once.
std::int64_t OpenListing::dataVersion()
{
    if (!m_dataVersion && sqlite3_prepare_v3(m_db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &m_dataVersion,
                                             nullptr) != SQLITE_OK)
        throw StoreError(sqlite3_errmsg(m_db));
    const int rc = sqlite3_step(m_dataVersion);
    const std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(m_dataVersion, 0) : 0;
    sqlite3_reset(m_dataVersion);
    if (rc != SQLITE_ROW)
        throw StoreError(sqlite3_errmsg(m_db));
    return version;
}

const std::vector<std::int64_t>& OpenListing::ids(const std::string& discipline, std::int64_t now,
                                                  std::int64_t staleGraceMs)
{
    return current(discipline, now, staleGraceMs).ids;
}

std::uint64_t OpenListing::version(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs)
{
    return current(discipline, now, staleGraceMs).version;
}

OpenListing::Entry& OpenListing::current(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs)
{
    followChanges();
    Entry& entry = m_entries[discipline];
    const std::int64_t version = dataVersion();
    if (!entry.known || entry.dataVersion != version || entry.graceMs != staleGraceMs || now < entry.readAt) {
        read(entry, discipline, now, staleGraceMs);
        entry.dataVersion = version;
    } else if (now >= entry.validUntil) {
        turnStale(discipline, entry, now);
    }
    settle(discipline, entry, now);
    return entry;
}

// Under the caller's serialisation, as every write is: m_changes cannot move meanwhile.
void OpenListing::settle(const std::string& discipline, const Entry& entry, std::int64_t now)
{
    const Settled settled{entry.version, entry.graceMs, now, entry.validUntil,
                          m_changes.load(std::memory_order_acquire)};
    std::unique_lock lock(m_settledMutex);
    m_settled[discipline] = settled;
}

std::optional<std::uint64_t> OpenListing::settledVersion(const std::string& discipline, std::int64_t now,
                                                         std::int64_t staleGraceMs) const
{
    std::shared_lock lock(m_settledMutex);
    const auto found = m_settled.find(discipline);
    if (found == m_settled.end())
        return std::nullopt;
    const Settled& s = found->second;
    if (s.graceMs != staleGraceMs || now < s.from || now >= s.until || now - s.from >= kForeignLookMs ||
        s.changes != m_changes.load(std::memory_order_acquire))
        return std::nullopt;
    return s.version;
}

void OpenListing::followChanges()
{
    if (m_lost) {
        for (auto& [discipline, entry] : m_entries)
            entry.known = false;
        m_lost = false;
        m_changed.clear();
        return;
    }
    if (m_changed.empty())
        return;
    std::sort(m_changed.begin(), m_changed.end());
    m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
    for (const std::int64_t id : m_changed) {
        const Row row = readRow(id);
        for (auto& [discipline, entry] : m_entries)
            if (entry.known)
                follow(discipline, entry, id, row);
    }
    m_changed.clear();
}

OpenListing::Row OpenListing::readRow(std::int64_t id) const
{
    Statement st(m_db, "SELECT discipline, created_at, taken_until FROM challenges WHERE id = ?1");
    st.bind(1, id);
    Row row;
    if (st.step()) {
        row.exists = true;
        row.discipline = st.text(0);
        row.createdAt = st.int64(1);
        row.taken = !st.isNull(2);
        row.takenUntil = row.taken ? st.int64(2) : 0;
    }
    return row;
}

// The list holds for every moment from readAt on: the row is listed when it is at readAt
// already; a running acceptance turning stale later brings validUntil forward.
void OpenListing::follow(const std::string& discipline, Entry& entry, std::int64_t id, const Row& row)
{
    bool listed = false;
    if (row.exists && row.taken && row.discipline == discipline) {
        if (row.takenUntil < entry.readAt - entry.graceMs)
            listed = true;
        else
            entry.validUntil = std::min(entry.validUntil, row.takenUntil + entry.graceMs + 1);
    }
    const auto at = std::find(entry.ids.begin(), entry.ids.end(), id);
    const bool was = at != entry.ids.end();
    if (was) {
        entry.createdAt.erase(entry.createdAt.begin() + (at - entry.ids.begin()));
        entry.ids.erase(at);
    }
    if (listed)
        place(entry, id, row.createdAt);
    if (was || listed)
        entry.version = ++m_versions;
}

void OpenListing::place(Entry& entry, std::int64_t id, std::int64_t createdAt)
{
    // Newest first: the first position whose row is older than this one.
    std::size_t low = 0, high = entry.ids.size();
    const std::pair key(createdAt, id);
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (std::pair(entry.createdAt[middle], entry.ids[middle]) > key)
            low = middle + 1;
        else
            high = middle;
    }
    entry.ids.insert(entry.ids.begin() + static_cast<std::ptrdiff_t>(low), id);
    entry.createdAt.insert(entry.createdAt.begin() + static_cast<std::ptrdiff_t>(low), createdAt);
}

// The acceptances that were running at readAt and are stale at now join the list.
void OpenListing::turnStale(const std::string& discipline, Entry& entry, std::int64_t now)
{
    Statement st(m_db, "SELECT id, created_at FROM challenges WHERE discipline = ?1 AND taken_until >= ?2 - ?4 "
                       "AND taken_until < ?3 - ?4");
    st.bind(1, discipline).bind(2, entry.readAt).bind(3, now).bind(4, entry.graceMs);
    bool turned = false;
    while (st.step()) {
        const std::int64_t id = st.int64(0);
        if (std::find(entry.ids.begin(), entry.ids.end(), id) == entry.ids.end())
            place(entry, id, st.int64(1));
        turned = true;
    }
    entry.readAt = now;
    readValidUntil(discipline, entry);
    if (turned)
        entry.version = ++m_versions;
}

// The listing changes by itself once the oldest running acceptance passes its limits.
void OpenListing::readValidUntil(const std::string& discipline, Entry& entry)
{
    Statement next(m_db, "SELECT MIN(taken_until) FROM challenges WHERE discipline = ?1 AND taken_until >= ?2 - ?3");
    next.bind(1, discipline).bind(2, entry.readAt).bind(3, entry.graceMs);
    entry.validUntil =
        next.step() && !next.isNull(0) ? next.int64(0) + entry.graceMs + 1 : std::numeric_limits<std::int64_t>::max();
}

void OpenListing::read(Entry& entry, const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs)
{
    entry.ids.clear();
    entry.createdAt.clear();
    Statement st(m_db, listedIdsSql().c_str());
    st.bind(1, discipline).bind(2, now).bind(3, staleGraceMs);
    while (st.step()) {
        entry.ids.push_back(st.int64(0));
        entry.createdAt.push_back(st.int64(1));
    }
    entry.graceMs = staleGraceMs;
    entry.readAt = now;
    readValidUntil(discipline, entry);
    entry.known = true;
    entry.version = ++m_versions;
    ++m_fullReads;
}

} // namespace kelvra::server
