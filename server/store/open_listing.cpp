#include "open_listing.h"

#include "statement.h"

#include <cstring>
#include <limits>

#include <sqlite3.h>

namespace kelvra::server {

// The listing index covers this statement: no table row is read and nothing is sorted.
std::string OpenListing::listedIdsSql()
{
    return std::string("SELECT c.id FROM challenges c WHERE c.discipline = ?1 AND") + kListedCondition +
           "ORDER BY c.created_at DESC, c.id DESC";
}

OpenListing::OpenListing(sqlite3* db) : m_db(db)
{
    sqlite3_update_hook(m_db, &OpenListing::changed, this);
}

OpenListing::~OpenListing()
{
    sqlite3_update_hook(m_db, nullptr, nullptr);
}

void OpenListing::changed(void* self, int, const char*, const char* table, long long)
{
    if (std::strcmp(table, "challenges") == 0)
        ++static_cast<OpenListing*>(self)->m_changes;
}

std::int64_t OpenListing::dataVersion() const
{
    Statement st(m_db, "PRAGMA data_version");
    return st.step() ? st.int64(0) : 0;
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
    Entry& entry = m_entries[discipline];
    const std::int64_t version = dataVersion();
    const bool current = entry.readAt != 0 && entry.changes == m_changes && entry.dataVersion == version &&
                         entry.graceMs == staleGraceMs && now >= entry.readAt && now < entry.validUntil;
    if (!current) {
        read(entry, discipline, now, staleGraceMs);
        entry.dataVersion = version;
    }
    return entry;
}

void OpenListing::read(Entry& entry, const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs)
{
    entry.ids.clear();
    Statement st(m_db, listedIdsSql().c_str());
    st.bind(1, discipline).bind(2, now).bind(3, staleGraceMs);
    while (st.step())
        entry.ids.push_back(st.int64(0));
    // The listing changes by itself once the oldest running acceptance passes its limits.
    Statement next(m_db, "SELECT MIN(taken_until) FROM challenges WHERE discipline = ?1 AND taken_until >= ?2 - ?3");
    next.bind(1, discipline).bind(2, now).bind(3, staleGraceMs);
    entry.validUntil =
        next.step() && !next.isNull(0) ? next.int64(0) + staleGraceMs + 1 : std::numeric_limits<std::int64_t>::max();
    entry.changes = m_changes;
    entry.graceMs = staleGraceMs;
    entry.readAt = now;
    entry.version = ++m_reads;
}

} // namespace kelvra::server
