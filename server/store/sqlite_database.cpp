#include "sqlite_database.h"

#include "open_listing.h"
#include "shared_sql.h"
#include "statement.h"

#include <algorithm>
#include <iterator>

#include <sqlite3.h>

namespace kelvra::server {
namespace {

// Schema generations. Step n brings a database from generation n - 1 to n; the generation
// reached is kept in PRAGMA user_version, so a file written by an older server runs only the
// steps it lacks. A file from before the generations were counted reads 0 and has the tables
// of generation 1, which step 1 leaves alone.
const char* const kGeneration1 = R"sql(
CREATE TABLE IF NOT EXISTS users (
    id            INTEGER PRIMARY KEY,
    name          TEXT NOT NULL UNIQUE,
    pw_salt       BLOB NOT NULL,
    pw_hash       BLOB NOT NULL,
    pw_iterations INTEGER NOT NULL,
    created_at    INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token             TEXT PRIMARY KEY,
    user_id           INTEGER NOT NULL REFERENCES users(id),
    pt                TEXT NOT NULL,
    challenge_id      INTEGER REFERENCES challenges(id),
    role              TEXT,
    started_at        INTEGER,
    recall_started_at INTEGER,
    created_at        INTEGER NOT NULL,
    last_seen         INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS challenges (
    id           INTEGER PRIMARY KEY,
    discipline   TEXT NOT NULL,
    sender_id    INTEGER NOT NULL REFERENCES users(id),
    sender_pt    TEXT NOT NULL,
    acceptor_id  INTEGER REFERENCES users(id),
    accept_pt    TEXT,
    content      TEXT NOT NULL,
    lang         TEXT NOT NULL,
    pktime       INTEGER NOT NULL,
    mmtime       INTEGER NOT NULL,
    num          INTEGER NOT NULL,
    status       TEXT NOT NULL,
    created_at   INTEGER NOT NULL,
    accepted_at  INTEGER,
    completed_at INTEGER,
    won          TEXT
);
CREATE INDEX IF NOT EXISTS challenges_by_status ON challenges(discipline, status, created_at);
CREATE TABLE IF NOT EXISTS answers (
    challenge_id INTEGER NOT NULL REFERENCES challenges(id),
    role         TEXT NOT NULL,
    answer       TEXT NOT NULL,
    score        INTEGER NOT NULL,
    rightnum     INTEGER NOT NULL,
    rate         TEXT NOT NULL,
    answertime   INTEGER NOT NULL,
    submitted_at INTEGER NOT NULL,
    PRIMARY KEY (challenge_id, role)
);
)sql";

// The current challenge moves from the session to one row per session and discipline, so a
// login may play numbers and binary digits side by side and op 2 / op 3 of each find their
// own challenge. Runs with foreign keys off: the sessions table is rebuilt without its
// challenge columns.
const char* const kGeneration2 = R"sql(
CREATE TABLE session_challenges (
    token             TEXT NOT NULL REFERENCES sessions(token) ON DELETE CASCADE,
    discipline        TEXT NOT NULL,
    challenge_id      INTEGER NOT NULL REFERENCES challenges(id),
    role              TEXT NOT NULL,
    started_at        INTEGER NOT NULL,
    recall_started_at INTEGER,
    PRIMARY KEY (token, discipline)
);
INSERT INTO session_challenges (token, discipline, challenge_id, role, started_at, recall_started_at)
    SELECT s.token, c.discipline, s.challenge_id, s.role, s.started_at, s.recall_started_at
    FROM sessions s JOIN challenges c ON c.id = s.challenge_id
    WHERE s.role IS NOT NULL AND s.started_at IS NOT NULL;
CREATE TABLE sessions_next (
    token      TEXT PRIMARY KEY,
    user_id    INTEGER NOT NULL REFERENCES users(id),
    pt         TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    last_seen  INTEGER NOT NULL
);
INSERT INTO sessions_next (token, user_id, pt, created_at, last_seen)
    SELECT token, user_id, pt, created_at, last_seen FROM sessions;
DROP TABLE sessions;
ALTER TABLE sessions_next RENAME TO sessions;
)sql";

// Speed cards time the memorising: the time a login reports when it starts recall, and the
// time kept with its answer.
const char* const kGeneration3 = R"sql(
ALTER TABLE session_challenges ADD COLUMN memorise_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE answers ADD COLUMN memorise_ms INTEGER NOT NULL DEFAULT 0;
)sql";

// The listing and the session expiry read from indexes. "taken_until" states in the row what
// the listing asks of it: 0 while the challenge is open, the end of both time limits while it
// is accepted, NULL otherwise; triggers keep it so whatever statement changes the row. The
// listing index is partial (only open and accepted rows) and covers the listing's condition
// and order.
const char* const kGeneration4 = R"sql(
ALTER TABLE challenges ADD COLUMN taken_until INTEGER;
CREATE TRIGGER challenges_taken_until_on_insert AFTER INSERT ON challenges BEGIN
    UPDATE challenges SET taken_until = CASE NEW.status WHEN 'open' THEN 0
        WHEN 'accepted' THEN NEW.accepted_at + NEW.pktime + NEW.mmtime END WHERE id = NEW.id;
END;
CREATE TRIGGER challenges_taken_until_on_update AFTER UPDATE OF status, accepted_at, pktime, mmtime ON challenges BEGIN
    UPDATE challenges SET taken_until = CASE NEW.status WHEN 'open' THEN 0
        WHEN 'accepted' THEN NEW.accepted_at + NEW.pktime + NEW.mmtime END WHERE id = NEW.id;
END;
UPDATE challenges SET status = status;
CREATE INDEX challenges_listed ON challenges(discipline, created_at DESC, id DESC, taken_until)
    WHERE taken_until IS NOT NULL;
CREATE INDEX challenges_taken ON challenges(discipline, taken_until) WHERE taken_until IS NOT NULL;
CREATE INDEX sessions_by_last_seen ON sessions(last_seen);
)sql";

// Each name's look-alike key, indexed, so a new name is compared with all at once.
const char* const kGeneration5 = R"sql(
ALTER TABLE users ADD COLUMN name_key TEXT;
CREATE INDEX users_by_name_key ON users(name_key);
)sql";

// Step n is kSchemaSteps[n - 1], and the newest generation is the array's length, so a new step
// goes only at the end. Reordering or removing an entry would make migrate run the wrong SQL on
// files already upgraded. Step 4 runs UPDATE challenges SET status = status after creating its
// triggers, so the update trigger fires once for every existing row and fills taken_until for
// challenges written before that generation.
const char* const kSchemaSteps[] = {kGeneration1, kGeneration2, kGeneration3, kGeneration4, kGeneration5};

// Select list plus FROM and joins shared by every challenge query. Callers append only further
// joins, WHERE, ORDER BY and LIMIT, which is why the text ends in a space. The eighteen columns
// are in the order readChallenge reads them (0 is c.id, 17 is c.won), so adding or moving a column
// here means changing readChallenge too. The acceptor's user is LEFT JOINed because acceptor_id
// stays NULL until acceptChallenge sets it; an inner join would drop every open row.
const char* const kChallengeColumns = R"sql(
    c.id, c.discipline, c.sender_id, su.name, c.sender_pt, c.acceptor_id, au.name, c.accept_pt, c.content, c.lang,
    c.pktime, c.mmtime, c.num, c.status, c.created_at, c.accepted_at, c.completed_at, c.won
    FROM challenges c JOIN users su ON su.id = c.sender_id LEFT JOIN users au ON au.id = c.acceptor_id )sql";

// Concatenates the pieces of a statement; a missing second or third piece adds nothing.
std::string sql(const std::string& a, const std::string& b = {}, const std::string& c = {})
{
    return a + b + c;
}

} // namespace

// Opens or creates the file in serialized mode (SQLITE_OPEN_FULLMUTEX), so SQLite serializes use
// of the handle itself in addition to m_mutex.
SqliteDatabase::SqliteDatabase(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 normally hands back a handle even when it fails, carrying the error
        // text, and that handle must still be closed. m_db is null only when no handle could be
        // allocated.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError("cannot open database " + path + ": " + message);
    }
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy. An
    // example is a second server holding BEGIN IMMEDIATE in migrate.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        // SQLite opens a file it may not write read-only without a word; the server needs to write.
        if (sqlite3_db_readonly(m_db, "main") == 1)
            throw StoreError("cannot write database " + path + " (read-only file or file system)");
        // WAL lets readers continue while one writer commits. The mode is stored in the file and
        // stays for later opens.
        exec("PRAGMA journal_mode=WAL;");
        // With WAL a commit is durable against a crash of the server; only a power cut or a
        // kernel crash may lose the last commits before a checkpoint, never the file's integrity.
        exec("PRAGMA synchronous=NORMAL;");
        // Foreign keys stay off while the steps rebuild tables (a dropped table would take
        // the rows that refer to it along); each step checks them before it commits.
        migrate(path);
        // Turned on only after every step has committed. From here the ON DELETE CASCADE on
        // session_challenges takes effect, so deleting a session also deletes its per-discipline
        // rows.
        exec("PRAGMA foreign_keys=ON;");
        // Built only after migration has finished, with the same handle. openPage and
        // openListingVersion use it without checking it.
        m_listing = std::make_unique<OpenListing>(m_db);
    } catch (const StoreError& e) {
        // The handle is closed before rethrowing because the destructor does not run for a
        // constructor that throws.
        sqlite3_close(m_db);
        m_db = nullptr;
        // Messages that already name the file, such as the read-only and newer-generation errors,
        // are rethrown unchanged. Others, such as a raw SQLite error from exec, get the path
        // prefixed.
        const std::string message = e.what();
        // A disk that is full or read-only shows up as a failed write: say which file.
        if (message.find(path) == std::string::npos)
            throw StoreError("cannot prepare database " + path + ": " + message);
        throw;
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

// Each pass of the loop runs at most one step and holds the write lock from before user_version is
// read. Example: a file at generation 2 with five steps takes three passes, running steps 3, 4 and
// 5; a fourth pass reads 5, commits an empty transaction and returns. A failing step rolls back
// both its SQL and its user_version bump, so the file stays at the last completed generation.
void SqliteDatabase::migrate(const std::string& path)
{
    // Taken from the array's size, so adding an entry to kSchemaSteps raises the target with no
    // further edit.
    constexpr int latest = static_cast<int>(std::size(kSchemaSteps));
    // One step per transaction; the generation is read inside it, so two servers starting on
    // one file at once do not run a step twice.
    while (true) {
        exec("BEGIN IMMEDIATE");
        try {
            int generation = 0;
            {
                Statement st(m_db, "PRAGMA user_version");
                // A new, empty file reads 0 here, so every step from 1 runs.
                if (st.step())
                    generation = static_cast<int>(st.int64(0));
            }
            // A file already upgraded by a newer server is refused rather than used with a schema
            // this code does not know.
            if (generation > latest)
                throw StoreError("database " + path + " has schema generation " + std::to_string(generation) +
                                 ", newer than this server's " + std::to_string(latest));
            if (generation == latest) {
                exec("COMMIT");
                return;
            }
            const int next = generation + 1;
            // kSchemaSteps[next - 1] is the step that reaches generation next. Generation 0 runs
            // kGeneration1, and generation 4 runs kGeneration5.
            exec(kSchemaSteps[next - 1]);
            {
                // Each row of the check is one violation. The first row's table name (column 0)
                // goes into the message, and the step is rolled back.
                Statement check(m_db, "PRAGMA foreign_key_check");
                if (check.step())
                    throw StoreError("schema step " + std::to_string(next) + " leaves rows of " + check.text(0) +
                                     " without their parent");
            }
            // PRAGMA takes no bound parameters; next is a number of our own.
            exec(("PRAGMA user_version = " + std::to_string(next)).c_str());
            exec("COMMIT");
        } catch (...) {
            // Called directly instead of through exec, so an error from ROLLBACK is ignored and
            // the original exception is the one rethrown.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

SqliteDatabase::~SqliteDatabase()
{
    // m_listing was created with m_db, so it is destroyed first, while the handle is still open.
    m_listing.reset();
    sqlite3_close(m_db);
}

// sqlite3_exec runs every statement in text in turn, which the multi-statement schema steps need.
// On error SQLite allocates the message; it is copied into the exception's text before
// sqlite3_free releases it.
void SqliteDatabase::exec(const char* text)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, text, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError(message);
    }
}

// Returns std::nullopt when the exact name exists, and otherwise the new row id. The lookup and
// the insert run under one m_mutex hold, so two calls on this object cannot both pass the check.
// The UNIQUE constraint on users.name makes a duplicate inserted through another connection fail
// in run() with StoreError instead.
std::optional<std::int64_t> SqliteDatabase::createUser(const std::string& name, const std::string& salt,
                                                       const std::string& hash, int iterations, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    Statement find(m_db, "SELECT id FROM users WHERE name = ?1");
    find.bind(1, name);
    if (find.step())
        return std::nullopt;
    Statement st(m_db, "INSERT INTO users (name, pw_salt, pw_hash, pw_iterations, created_at) VALUES (?1,?2,?3,?4,?5)");
    st.bind(1, name).bindBlob(2, salt).bindBlob(3, hash).bind(4, iterations).bind(5, now);
    st.run();
    return sqlite3_last_insert_rowid(m_db);
}

std::optional<UserRecord> SqliteDatabase::findUser(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    Statement st(m_db, "SELECT id, name, pw_salt, pw_hash, pw_iterations FROM users WHERE name = ?1");
    st.bind(1, name);
    if (!st.step())
        return std::nullopt;
    // pw_salt and pw_hash are read with blob(), which matches bindBlob in createUser, so their
    // bytes come back as stored.
    return UserRecord{st.int64(0), st.text(1), st.blob(2), st.blob(3), static_cast<int>(st.int64(4))};
}

// Exact comparison with the stored keys through users_by_name_key. How a key is derived from a
// name is left to the caller.
bool SqliteDatabase::nameKeyTaken(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    Statement st(m_db, "SELECT 1 FROM users WHERE name_key = ?1 LIMIT 1");
    st.bind(1, key);
    return st.step();
}

// An unknown userId updates nothing and raises no error.
void SqliteDatabase::setNameKey(std::int64_t userId, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    Statement st(m_db, "UPDATE users SET name_key = ?2 WHERE id = ?1");
    st.bind(1, userId).bind(2, key);
    st.run();
}

// Lists rows whose name_key was never set, such as users created before generation 5 added the
// column, which has no default. The caller can then compute their keys and store them with
// setNameKey.
std::vector<std::pair<std::int64_t, std::string>> SqliteDatabase::usersWithoutNameKey()
{
    std::lock_guard lock(m_mutex);
    Statement st(m_db, "SELECT id, name FROM users WHERE name_key IS NULL");
    std::vector<std::pair<std::int64_t, std::string>> users;
    while (st.step())
        users.emplace_back(st.int64(0), st.text(1));
    return users;
}

void SqliteDatabase::createSession(const std::string& token, std::int64_t userId, const std::string& pt,
                                   std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    // ?4 is bound once and fills both created_at and last_seen, so a new session counts as seen
    // when it is created. A reused token violates the primary key, and run() throws StoreError.
    Statement st(m_db, "INSERT INTO sessions (token, user_id, pt, created_at, last_seen) VALUES (?1,?2,?3,?4,?4)");
    st.bind(1, token).bind(2, userId).bind(3, pt).bind(4, now);
    st.run();
}

std::optional<SessionRecord> SqliteDatabase::findSession(const std::string& token)
{
    std::lock_guard lock(m_mutex);
    // The join with users drops a session whose user row is missing, so such a token reads as
    // absent.
    Statement st(m_db, "SELECT s.token, s.user_id, u.name, s.pt, s.last_seen FROM sessions s "
                       "JOIN users u ON u.id = s.user_id WHERE s.token = ?1");
    st.bind(1, token);
    if (!st.step())
        return std::nullopt;
    SessionRecord s;
    s.token = st.text(0);
    s.userId = st.int64(1);
    s.userName = st.text(2);
    s.pt = st.text(3);
    s.lastSeen = st.int64(4);
    return s;
}

void SqliteDatabase::touchSession(const std::string& token, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    // An unknown token updates nothing and raises no error.
    Statement st(m_db, "UPDATE sessions SET last_seen = ?2 WHERE token = ?1");
    st.bind(1, token).bind(2, now);
    st.run();
}

void SqliteDatabase::setCurrentChallenge(const std::string& token, const std::string& discipline,
                                         std::int64_t challengeId, const std::string& role, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    // Keeps one row per session and discipline. A second call for the same pair replaces the
    // challenge, role and start time and clears recall_started_at and memorise_ms, so recall
    // timing from the previous challenge does not carry over.
    Statement st(m_db, "INSERT INTO session_challenges (token, discipline, challenge_id, role, started_at) "
                       "VALUES (?1,?2,?3,?4,?5) ON CONFLICT (token, discipline) DO UPDATE SET "
                       "challenge_id = excluded.challenge_id, role = excluded.role, "
                       "started_at = excluded.started_at, recall_started_at = NULL, memorise_ms = 0");
    st.bind(1, token).bind(2, discipline).bind(3, challengeId).bind(4, role).bind(5, now);
    st.run();
}

std::optional<CurrentChallenge> SqliteDatabase::currentChallenge(const std::string& token,
                                                                 const std::string& discipline)
{
    std::lock_guard lock(m_mutex);
    Statement st(m_db, "SELECT challenge_id, role, started_at, recall_started_at, memorise_ms FROM session_challenges "
                       "WHERE token = ?1 AND discipline = ?2");
    st.bind(1, token).bind(2, discipline);
    if (!st.step())
        return std::nullopt;
    CurrentChallenge c;
    c.challengeId = st.int64(0);
    c.role = st.text(1);
    c.startedAt = st.int64(2);
    // recall_started_at stays NULL until setRecallStart succeeds. sqlite3_column_int64 returns 0
    // for NULL, so 0 here means recall has not started.
    c.recallStartedAt = st.int64(3);
    c.memoriseMs = static_cast<int>(st.int64(4));
    return c;
}

bool SqliteDatabase::setRecallStart(const std::string& token, const std::string& discipline, std::int64_t now,
                                    int memoriseMs)
{
    std::lock_guard lock(m_mutex);
    // The IS NULL condition lets only the first call for the current challenge record a start.
    // Example: the first call sets recall_started_at to now and returns true; a repeat changes no
    // row, sqlite3_changes gives 0 and the method returns false, keeping the first time and
    // memorise_ms. It also returns false when the token has no current challenge in that
    // discipline.
    Statement st(m_db, "UPDATE session_challenges SET recall_started_at = ?3, memorise_ms = ?4 "
                       "WHERE token = ?1 AND discipline = ?2 AND recall_started_at IS NULL");
    st.bind(1, token).bind(2, discipline).bind(3, now).bind(4, memoriseMs);
    st.run();
    return sqlite3_changes(m_db) == 1;
}

void SqliteDatabase::deleteSessionsIdleSince(std::int64_t before)
{
    std::lock_guard lock(m_mutex);
    // Deletes only sessions last seen strictly earlier than before; one last seen exactly at
    // before stays. With foreign keys on, each deleted session takes its session_challenges rows
    // along through ON DELETE CASCADE.
    Statement st(m_db, "DELETE FROM sessions WHERE last_seen < ?1");
    st.bind(1, before);
    st.run();
}

std::int64_t SqliteDatabase::insertChallenge(const ChallengeRecord& c)
{
    std::lock_guard lock(m_mutex);
    // Leaves acceptor, acceptance, completion and won NULL and ignores c.id. The generation 4
    // insert trigger then sets taken_until from the status, giving 0 for 'open'. Returns the new
    // row id.
    Statement st(m_db, "INSERT INTO challenges (discipline, sender_id, sender_pt, content, lang, pktime, mmtime, num, "
                       "status, created_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
    st.bind(1, c.discipline).bind(2, c.senderId).bind(3, c.senderPt).bind(4, c.content).bind(5, c.lang);
    st.bind(6, c.pktime).bind(7, c.mmtime).bind(8, c.num).bind(9, c.status).bind(10, c.createdAt);
    st.run();
    return sqlite3_last_insert_rowid(m_db);
}

// Steps to the end of the result. A step error partway through throws, and the rows read so far
// are dropped.
std::vector<ChallengeRecord> SqliteDatabase::readChallenges(Statement& st)
{
    std::vector<ChallengeRecord> rows;
    while (st.step())
        rows.push_back(readChallenge(st));
    return rows;
}

// Maps the columns of kChallengeColumns by position. NULL columns come back as 0 or as empty
// strings, because int64 and text return those for NULL. This covers acceptor_id, accepted_at and
// completed_at before they are set, and the acceptor name, accept_pt and won.
ChallengeRecord SqliteDatabase::readChallenge(const Statement& st)
{
    ChallengeRecord c;
    c.id = st.int64(0);
    c.discipline = st.text(1);
    c.senderId = st.int64(2);
    c.senderName = st.text(3);
    c.senderPt = st.text(4);
    c.acceptorId = st.int64(5);
    c.acceptorName = st.text(6);
    c.acceptPt = st.text(7);
    c.content = st.text(8);
    c.lang = st.text(9);
    c.pktime = static_cast<int>(st.int64(10));
    c.mmtime = static_cast<int>(st.int64(11));
    c.num = static_cast<int>(st.int64(12));
    c.status = st.text(13);
    c.createdAt = st.int64(14);
    c.acceptedAt = st.int64(15);
    c.completedAt = st.int64(16);
    c.won = st.text(17);
    return c;
}

std::optional<ChallengeRecord> SqliteDatabase::findChallenge(std::int64_t id)
{
    std::lock_guard lock(m_mutex);
    Statement st(m_db, sql("SELECT ", kChallengeColumns, "WHERE c.id = ?1").c_str());
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return readChallenge(st);
}

bool SqliteDatabase::acceptChallenge(std::int64_t id, std::int64_t acceptorId, const std::string& acceptPt,
                                     std::int64_t now, std::int64_t staleGraceMs)
{
    std::lock_guard lock(m_mutex);
    // Claims the challenge only if the acceptor did not send it (sender_id <> ?4) and the row
    // still meets listedCondition. That condition is built with now as ?2 and staleGraceMs as ?3,
    // so the accept uses the same test as the listing. Changing the status fires the update
    // trigger, which recomputes taken_until from accepted_at, pktime and mmtime. Returns true only
    // when exactly one row changed; a missing id, an own challenge or a failed condition gives
    // false.
    Statement st(m_db, sql("UPDATE challenges AS c SET status = 'accepted', acceptor_id = ?4, accept_pt = ?5, "
                           "accepted_at = ?2 WHERE c.id = ?1 AND c.sender_id <> ?4 AND",
                           listedCondition("?2", "?3"))
                           .c_str());
    st.bind(1, id).bind(2, now).bind(3, staleGraceMs).bind(4, acceptorId).bind(5, acceptPt);
    st.run();
    return sqlite3_changes(m_db) == 1;
}

Database::OpenPage SqliteDatabase::openPage(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs,
                                            int limit, int offset)
{
    std::lock_guard lock(m_mutex);
    // One read transaction for the whole page: each statement on its own would take and drop
    // the WAL read lock (file-lock system calls) again.
    exec("BEGIN");
    try {
        OpenPage page;
        page.version = m_listing->version(discipline, now, staleGraceMs);
        const std::vector<std::int64_t>& ids = m_listing->ids(discipline, now, staleGraceMs);
        page.count = static_cast<std::int64_t>(ids.size());
        // Rows are fetched only for a valid window: limit above 0 and offset inside the id list.
        // Otherwise the page carries count and version but no rows. Example: with 25 ids, offset
        // 20 and limit 10, last is at min(25, 30) = 25, giving five ids. Offset 25 gives no rows,
        // while count stays 25.
        if (limit > 0 && offset >= 0 && static_cast<size_t>(offset) < ids.size()) {
            const auto first = ids.begin() + offset;
            const auto last =
                ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), static_cast<size_t>(offset) + limit));
            // Adds one ? per id on the page, so the IN list is bound rather than written into the
            // SQL. Three ids give "?,?,?".
            std::string list;
            for (auto id = first; id != last; ++id)
                list += (id == first ? "?" : ",?");
            Statement st(m_db, sql("SELECT ", kChallengeColumns, "WHERE c.id IN (" + list + ")").c_str());
            int index = 0;
            for (auto id = first; id != last; ++id)
                st.bind(++index, *id);
            page.rows = readChallenges(st);
            // In the listing's order, which the ids hold.
            std::sort(page.rows.begin(), page.rows.end(), [&](const ChallengeRecord& a, const ChallengeRecord& b) {
                // A row's rank is the position of its id within [first, last). Every row's id came
                // from that range through the IN list, so std::find finds each one.
                return std::find(first, last, a.id) < std::find(first, last, b.id);
            });
        }
        exec("COMMIT");
        return page;
    } catch (...) {
        // Ends the read transaction on any failure before rethrowing; an error from ROLLBACK
        // itself is ignored.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::uint64_t SqliteDatabase::openListingVersion(const std::string& discipline, std::int64_t now,
                                                 std::int64_t staleGraceMs)
{
    // An unchanged listing is answered without waiting for the connection.
    if (const auto settled = m_listing->settledVersion(discipline, now, staleGraceMs))
        return *settled;
    std::lock_guard lock(m_mutex);
    return m_listing->version(discipline, now, staleGraceMs);
}

std::int64_t SqliteDatabase::countCompleted(const std::string& discipline, std::int64_t playerId)
{
    std::lock_guard lock(m_mutex);
    // An empty discipline counts every discipline, and playerId 0 counts every player. Otherwise
    // playerId matches either the sender or the acceptor. COUNT(*) always yields one row, so the
    // unchecked step() still leaves a value to read.
    Statement st(m_db, "SELECT COUNT(*) FROM challenges WHERE status = 'completed' AND (?1 = '' OR discipline = ?1) "
                       "AND (?2 = 0 OR sender_id = ?2 OR acceptor_id = ?2)");
    st.bind(1, discipline).bind(2, playerId);
    st.step();
    return st.int64(0);
}

std::vector<ChallengeRecord> SqliteDatabase::listCompleted(const std::string& discipline, int limit, int offset,
                                                           std::int64_t playerId)
{
    std::lock_guard lock(m_mutex);
    // Uses the same filters as countCompleted, so the two agree on the total. Ties on completed_at
    // are ordered by id, which fixes the order that LIMIT and OFFSET split into pages.
    Statement st(m_db, sql("SELECT ", kChallengeColumns,
                           "WHERE c.status = 'completed' AND (?1 = '' OR c.discipline = ?1) "
                           "AND (?4 = 0 OR c.sender_id = ?4 OR c.acceptor_id = ?4) "
                           "ORDER BY c.completed_at DESC, c.id DESC LIMIT ?2 OFFSET ?3")
                           .c_str());
    st.bind(1, discipline).bind(2, limit).bind(3, offset).bind(4, playerId);
    return readChallenges(st);
}

std::vector<ChallengeRecord> SqliteDatabase::listOpenSubmittedBefore(std::int64_t excludeSender,
                                                                     std::int64_t submittedBefore)
{
    std::lock_guard lock(m_mutex);
    // The inner join on the sender's answer keeps only open challenges whose sender has answered
    // at or before submittedBefore. It excludes those sent by excludeSender and returns them in id
    // order.
    Statement st(m_db, sql("SELECT ", kChallengeColumns,
                           "JOIN answers a ON a.challenge_id = c.id AND a.role = 'sender' "
                           "WHERE c.status = 'open' AND c.sender_id <> ?1 AND a.submitted_at <= ?2 "
                           "ORDER BY c.id")
                           .c_str());
    st.bind(1, excludeSender).bind(2, submittedBefore);
    return readChallenges(st);
}

std::int64_t SqliteDatabase::countWaiting(std::int64_t senderId, const std::string& discipline, const std::string& lang)
{
    std::lock_guard lock(m_mutex);
    // Counts a sender's open challenges in one discipline and language; the overload below drops
    // the language filter.
    Statement st(m_db, "SELECT COUNT(*) FROM challenges WHERE sender_id = ?1 AND discipline = ?2 AND lang = ?3 "
                       "AND status = 'open'");
    st.bind(1, senderId).bind(2, discipline).bind(3, lang);
    st.step();
    return st.int64(0);
}

std::int64_t SqliteDatabase::countWaiting(std::int64_t senderId, const std::string& discipline)
{
    std::lock_guard lock(m_mutex);
    Statement st(m_db, "SELECT COUNT(*) FROM challenges WHERE sender_id = ?1 AND discipline = ?2 AND status = 'open'");
    st.bind(1, senderId).bind(2, discipline);
    st.step();
    return st.int64(0);
}

Database::AnswerStored SqliteDatabase::recordAnswer(const AnswerRecord& a, std::int64_t userId, const std::string& won)
{
    std::lock_guard lock(m_mutex);
    // BEGIN IMMEDIATE takes the write lock before the duplicate check. The check, the status
    // change and the insert therefore commit together or not at all.
    exec("BEGIN IMMEDIATE");
    try {
        Statement find(m_db, "SELECT 1 FROM answers WHERE challenge_id = ?1 AND role = ?2");
        find.bind(1, a.challengeId).bind(2, a.role);
        // An answer for this challenge and role already exists, so AlreadyAnswered is returned
        // with nothing changed.
        if (find.step()) {
            exec("ROLLBACK");
            return AnswerStored::AlreadyAnswered;
        }
        // The state change first: it decides whether the answer may be kept at all.
        const bool asSender = a.role == roles::sender;
        // The sender's answer moves its own challenge from 'playing' to 'open'. Any other role
        // completes a challenge it accepted, storing won and using submittedAt as completed_at.
        // Example: an acceptor answering a challenge that is still 'open' matches no row, so the
        // answer is discarded as NotInPlay.
        Statement up(m_db, asSender ? "UPDATE challenges SET status = 'open' "
                                      "WHERE id = ?1 AND status = 'playing' AND sender_id = ?2"
                                    : "UPDATE challenges SET status = 'completed', won = ?3, completed_at = ?4 "
                                      "WHERE id = ?1 AND status = 'accepted' AND acceptor_id = ?2");
        up.bind(1, a.challengeId).bind(2, userId);
        // ?3 and ?4 exist only in the acceptor's statement.
        if (!asSender)
            up.bind(3, won).bind(4, a.submittedAt);
        up.run();
        if (sqlite3_changes(m_db) != 1) {
            exec("ROLLBACK");
            return AnswerStored::NotInPlay;
        }
        // Reached only after the status change touched exactly one row, so an answer is never
        // stored for a challenge that was not in play.
        Statement ins(m_db, "INSERT INTO answers (challenge_id, role, answer, score, rightnum, rate, answertime, "
                            "submitted_at, memorise_ms) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)");
        ins.bind(1, a.challengeId).bind(2, a.role).bind(3, a.answer).bind(4, a.score).bind(5, a.rightnum);
        ins.bind(6, a.rate).bind(7, a.answertime).bind(8, a.submittedAt).bind(9, a.memoriseMs);
        ins.run();
        exec("COMMIT");
        return AnswerStored::Stored;
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<AnswerRecord> SqliteDatabase::findAnswer(std::int64_t challengeId, const std::string& role)
{
    std::lock_guard lock(m_mutex);
    Statement st(m_db, "SELECT challenge_id, role, answer, score, rightnum, rate, answertime, submitted_at, "
                       "memorise_ms FROM answers WHERE challenge_id = ?1 AND role = ?2");
    st.bind(1, challengeId).bind(2, role);
    if (!st.step())
        return std::nullopt;
    AnswerRecord a;
    a.challengeId = st.int64(0);
    a.role = st.text(1);
    a.answer = st.text(2);
    // score is read as a real; rightnum, answertime and memorise_ms are read as ints. A missing
    // row for the role gives std::nullopt.
    a.score = st.real(3);
    a.rightnum = static_cast<int>(st.int64(4));
    a.rate = st.text(5);
    a.answertime = static_cast<int>(st.int64(6));
    a.submittedAt = st.int64(7);
    a.memoriseMs = static_cast<int>(st.int64(8));
    return a;
}

std::vector<RankingRow> SqliteDatabase::ranking(const std::string& discipline, int limit)
{
    std::lock_guard lock(m_mutex);
    // The SQL comes from rankingSql, with the discipline as ?1 and the limit as ?2. Each row is
    // read by position into RankingRow as text, a real and three ints.
    Statement st(m_db, rankingSql("?1", "?2").c_str());
    st.bind(1, discipline).bind(2, limit);
    std::vector<RankingRow> rows;
    while (st.step())
        rows.push_back({st.text(0), st.real(1), static_cast<int>(st.int64(2)), static_cast<int>(st.int64(3)),
                        static_cast<int>(st.int64(4))});
    return rows;
}

std::vector<JoinedUser> SqliteDatabase::newestUsers(int limit)
{
    std::lock_guard lock(m_mutex);
    // id DESC breaks ties between users created at the same instant, so the order is fixed.
    Statement st(m_db, "SELECT name, created_at FROM users ORDER BY created_at DESC, id DESC LIMIT ?1");
    st.bind(1, limit);
    std::vector<JoinedUser> users;
    while (st.step())
        users.push_back({st.text(0), st.int64(1)});
    return users;
}

std::vector<ChallengeRecord> SqliteDatabase::completedOf(const std::string& userName, int limit)
{
    std::lock_guard lock(m_mutex);
    // Matches the user by name as either sender or acceptor through the joined users rows. Returns
    // at most limit challenges, newest completion first.
    Statement st(m_db, sql("SELECT ", kChallengeColumns,
                           "WHERE c.status = 'completed' AND (su.name = ?1 OR au.name = ?1) "
                           "ORDER BY c.completed_at DESC, c.id DESC LIMIT ?2")
                           .c_str());
    st.bind(1, userName).bind(2, limit);
    return readChallenges(st);
}

} // namespace kelvra::server
