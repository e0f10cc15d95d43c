/*
 * Implements the store on PostgreSQL through libpqxx. A fixed table of named SQL statements is
 * prepared on every pooled connection when that connection is made. Each public method leases a
 * connection through use, runs its prepared statement or statements, and maps the rows into record
 * structs with readers that turn NULL into 0 or an empty string. The constructor migrates the
 * schema on a separate connection before it builds the pool. Duel state changes are conditional
 * statements whose affected-row count reports success, and only openPage and recordAnswer open
 * explicit transactions. libpqxx errors are rethrown as StoreError naming the shown address.
 */
#include "postgres_database.h"

#include "shared_sql.h"
#include "postgres_connections.h"
#include "postgres_schema.h"
#include "statement.h"

#include <pqxx/pqxx>

namespace kelvra::server {
namespace {

// The server's worker threads share this many connections at most.
constexpr std::size_t kConnections = 8;

// Select list plus FROM and joins, ending in a space so callers can append WHERE directly.
// readChallenge reads these columns by position 0 to 17, so their order must stay in step with it.
// The sender join is inner, but the acceptor join is a LEFT JOIN so an unaccepted challenge still
// yields a row, with a NULL acceptor name.
const std::string kChallengeColumns = R"sql(
    c.id, c.discipline, c.sender_id, su.name, c.sender_pt, c.acceptor_id, au.name, c.accept_pt, c.content, c.lang,
    c.pktime, c.mmtime, c.num, c.status, c.created_at, c.accepted_at, c.completed_at, c.won
    FROM challenges c JOIN users su ON su.id = c.sender_id LEFT JOIN users au ON au.id = c.acceptor_id )sql";

// $2 now, $3 the stale grace (ms).
const std::string kListed = listedCondition("$2::bigint", "$3::bigint");

// Every statement the store runs, prepared on each connection under its name.
const std::pair<const char*, std::string> kStatements[] = {
    {"create_user", "INSERT INTO users (name, pw_salt, pw_hash, pw_iterations, created_at) "
                    "VALUES ($1, decode($2, 'hex'), decode($3, 'hex'), $4, $5) ON CONFLICT (name) DO NOTHING "
                    "RETURNING id"},
    {"find_user", "SELECT id, name, encode(pw_salt, 'hex'), encode(pw_hash, 'hex'), pw_iterations FROM users "
                  "WHERE name = $1"},
    {"name_key_taken", "SELECT 1 FROM users WHERE name_key = $1 LIMIT 1"},
    {"set_name_key", "UPDATE users SET name_key = $2 WHERE id = $1"},
    {"users_without_name_key", "SELECT id, name FROM users WHERE name_key IS NULL"},
    {"create_session", "INSERT INTO sessions (token, user_id, pt, created_at, last_seen) VALUES ($1,$2,$3,$4,$4)"},
    {"find_session", "SELECT s.token, s.user_id, u.name, s.pt, s.last_seen FROM sessions s "
                     "JOIN users u ON u.id = s.user_id WHERE s.token = $1"},
    {"touch_session", "UPDATE sessions SET last_seen = $2 WHERE token = $1"},
    {"delete_idle_sessions", "DELETE FROM sessions WHERE last_seen < $1"},
    {"set_current", "INSERT INTO session_challenges (token, discipline, challenge_id, role, started_at) "
                    "VALUES ($1,$2,$3,$4,$5) ON CONFLICT (token, discipline) DO UPDATE SET "
                    "challenge_id = excluded.challenge_id, role = excluded.role, "
                    "started_at = excluded.started_at, recall_started_at = NULL, memorise_ms = 0"},
    {"current", "SELECT challenge_id, role, started_at, recall_started_at, memorise_ms FROM session_challenges "
                "WHERE token = $1 AND discipline = $2"},
    {"set_recall_start", "UPDATE session_challenges SET recall_started_at = $3, memorise_ms = $4 "
                         "WHERE token = $1 AND discipline = $2 AND recall_started_at IS NULL"},
    {"insert_challenge", "INSERT INTO challenges (discipline, sender_id, sender_pt, content, lang, pktime, mmtime, "
                         "num, status, created_at) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10) RETURNING id"},
    {"find_challenge", "SELECT " + kChallengeColumns + "WHERE c.id = $1"},
    {"accept", "UPDATE challenges AS c SET status = 'accepted', acceptor_id = $4, accept_pt = $5, "
               "accepted_at = $2 WHERE c.id = $1 AND c.sender_id <> $4 AND" +
                   kListed},
    // The listed set, summed up: its order follows from the rows, which never change while listed.
    {"listed_digest",
     "SELECT COUNT(*), COALESCE(SUM(hashint8(c.id)), 0) FROM challenges c WHERE c.discipline = $1 AND" + kListed},
    {"listed_rows", "SELECT " + kChallengeColumns + "WHERE c.discipline = $1 AND" + kListed +
                        "ORDER BY c.created_at DESC, c.id DESC LIMIT $4 OFFSET $5"},
    {"count_completed", "SELECT COUNT(*) FROM challenges WHERE status = 'completed' "
                        "AND ($1 = '' OR discipline = $1) "
                        "AND ($2::bigint = 0 OR sender_id = $2::bigint OR acceptor_id = $2::bigint)"},
    {"list_completed", "SELECT " + kChallengeColumns +
                           "WHERE c.status = 'completed' AND ($1 = '' OR c.discipline = $1) "
                           "AND ($4::bigint = 0 OR c.sender_id = $4::bigint OR c.acceptor_id = $4::bigint) "
                           "ORDER BY c.completed_at DESC, c.id DESC LIMIT $2 OFFSET $3"},
    {"open_submitted_before", "SELECT " + kChallengeColumns +
                                  "JOIN answers a ON a.challenge_id = c.id AND a.role = 'sender' "
                                  "WHERE c.status = 'open' AND c.sender_id <> $1 AND a.submitted_at <= $2 "
                                  "ORDER BY c.id"},
    {"count_waiting", "SELECT COUNT(*) FROM challenges WHERE sender_id = $1 AND discipline = $2 AND status = 'open'"},
    {"count_waiting_lang", "SELECT COUNT(*) FROM challenges WHERE sender_id = $1 AND discipline = $2 AND lang = $3 "
                           "AND status = 'open'"},
    {"answer_exists", "SELECT 1 FROM answers WHERE challenge_id = $1 AND role = $2"},
    {"sender_answered",
     "UPDATE challenges SET status = 'open' WHERE id = $1 AND status = 'playing' AND sender_id = $2"},
    {"acceptor_answered", "UPDATE challenges SET status = 'completed', won = $3, completed_at = $4 "
                          "WHERE id = $1 AND status = 'accepted' AND acceptor_id = $2"},
    {"insert_answer", "INSERT INTO answers (challenge_id, role, answer, score, rightnum, rate, answertime, "
                      "submitted_at, memorise_ms) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9)"},
    {"find_answer", "SELECT challenge_id, role, answer, score, rightnum, rate, answertime, submitted_at, "
                    "memorise_ms FROM answers WHERE challenge_id = $1 AND role = $2"},
    {"ranking", rankingSql("$1", "$2")},
    {"newest_users", "SELECT name, created_at FROM users ORDER BY created_at DESC, id DESC LIMIT $1"},
    {"completed_of", "SELECT " + kChallengeColumns +
                         "WHERE c.status = 'completed' AND (su.name = $1 OR au.name = $1) "
                         "ORDER BY c.completed_at DESC, c.id DESC LIMIT $2"},
};

// At once, not on first use: a statement first prepared on a connection that has just broken
// would leave libpq's result of the failed preparation behind (libpqxx 6.4).
void prepareAll(pqxx::connection& connection)
{
    for (const auto& [name, sql] : kStatements) {
        connection.prepare(name, sql);
        // The statement is parsed on the server here, so a statement whose SQL does not fit the
        // schema fails while the connection is being made rather than on its first use.
        connection.prepare_now(name);
    }
}

// A NULL column reads as 0, so an unset acceptor_id, accepted_at, completed_at or
// recall_started_at reaches callers as 0, the same as a stored 0.
std::int64_t int64(const pqxx::field& f)
{
    return f.is_null() ? 0 : f.as<std::int64_t>();
}

int int32(const pqxx::field& f)
{
    return f.is_null() ? 0 : f.as<int>();
}

// A NULL text column reads as an empty string, for example the acceptor name of an open challenge.
std::string text(const pqxx::field& f)
{
    return f.is_null() ? std::string() : f.as<std::string>();
}

// Writes each byte as two lowercase hex digits, high nibble first, so the output is exactly twice
// as long as the input. For example, byte 0x3A gives "3a". This lets binary salt and hash travel
// as text to decode($n, 'hex').
std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Reverses toHex for the lowercase digits that encode(..., 'hex') returns. It reads two characters
// at a time, so "3a" gives 3*16+10 = 58. A trailing odd character is dropped, and empty input
// gives an empty string. Characters other than 0-9 and a-f are outside what it expects.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
    return bytes;
}

// Field positions follow kChallengeColumns, so every statement read this way must select exactly
// that column list.
ChallengeRecord readChallenge(const pqxx::row& r)
{
    ChallengeRecord c;
    c.id = int64(r[0]);
    c.discipline = text(r[1]);
    c.senderId = int64(r[2]);
    c.senderName = text(r[3]);
    c.senderPt = text(r[4]);
    c.acceptorId = int64(r[5]);
    c.acceptorName = text(r[6]);
    c.acceptPt = text(r[7]);
    c.content = text(r[8]);
    c.lang = text(r[9]);
    c.pktime = int32(r[10]);
    c.mmtime = int32(r[11]);
    c.num = int32(r[12]);
    c.status = text(r[13]);
    c.createdAt = int64(r[14]);
    c.acceptedAt = int64(r[15]);
    c.completedAt = int64(r[16]);
    c.won = text(r[17]);
    return c;
}

// Keeps the statement's row order, so each statement's ORDER BY decides the order callers see.
std::vector<ChallengeRecord> readChallenges(const pqxx::result& result)
{
    std::vector<ChallengeRecord> rows;
    rows.reserve(result.size());
    for (const auto& r : result)
        rows.push_back(readChallenge(r));
    return rows;
}

// The listing's version from its digest row (count, sum of the ids' hashes): equal versions,
// equal listings (but for a collision of both numbers).
std::uint64_t version(const pqxx::row& digest)
{
    // The count is multiplied by a fixed odd 64-bit constant, wrapping modulo 2^64, and XORed with
    // the hash sum as unsigned bits. An empty listing has count 0 and sum 0, so its version is 0.
    return static_cast<std::uint64_t>(int64(digest[0])) * 0x9E3779B97F4A7C15ull ^
           static_cast<std::uint64_t>(int64(digest[1]));
}

// One statement in its own transaction.
template <typename... Args> pqxx::result once(pqxx::connection& connection, const char* statement, Args&&... args)
{
    // A nontransaction issues no BEGIN, so the statement commits on its own. Two once calls inside
    // one method therefore do not share a snapshot.
    pqxx::nontransaction tx(connection);
    return tx.exec_prepared(statement, std::forward<Args>(args)...);
}

} // namespace

// Runs work on a leased connection. A connection that broke is closed, and the call fails
// with a StoreError naming the database; so does any other database error.
template <typename Work> auto PostgresDatabase::use(Work&& work)
{
    // The connection stays leased for the whole of work, so every statement in the lambda runs on
    // this one connection.
    PostgresConnections::Lease lease = m_connections->lease();
    try {
        // The return type is deduced from work, which is why lambdas with both nullopt and value
        // returns spell out their return type.
        return work(*lease);
    } catch (const pqxx::broken_connection& e) {
        lease.discard();
        throw StoreError("lost the connection to database " + m_shownAddress + ": " + e.what());
    } catch (const pqxx::in_doubt_error& e) {
        lease.discard();
        throw StoreError("lost the connection to database " + m_shownAddress + " while committing: " + e.what());
    } catch (const pqxx::failure& e) {
        // Other failures, such as an SQL error, keep the connection if it is still open. Only a
        // connection that has closed is discarded.
        if (!(*lease).is_open())
            lease.discard();
        throw StoreError("database " + m_shownAddress + ": " + e.what());
    }
}

// m_shownAddress, not the raw address, is what every error message in this class names.
PostgresDatabase::PostgresDatabase(const std::string& address) : m_shownAddress(shownAddress(address))
{
    // The schema first, on a connection of its own: the pool's connections prepare every
    // statement when they are made, which needs the tables.
    try {
        pqxx::connection connection(address);
        migratePostgres(connection, m_shownAddress);
    } catch (const pqxx::broken_connection& e) {
        // A failure to connect and a failure during migration are reported with different wording.
        throw StoreError("cannot connect to database " + m_shownAddress + ": " + e.what());
    } catch (const pqxx::failure& e) {
        throw StoreError("cannot prepare database " + m_shownAddress + ": " + e.what());
    }
    // The pool holds at most kConnections connections and runs prepareAll on each one it makes. It
    // exists only after migration has succeeded.
    m_connections = std::make_unique<PostgresConnections>(address, m_shownAddress, kConnections, prepareAll);
}

PostgresDatabase::~PostgresDatabase() = default;

std::optional<std::int64_t> PostgresDatabase::createUser(const std::string& name, const std::string& salt,
                                                         const std::string& hash, int iterations, std::int64_t now)
{
    return use([&](pqxx::connection& c) -> std::optional<std::int64_t> {
        // A taken name hits ON CONFLICT DO NOTHING, which returns no row, so the result is
        // nullopt. Otherwise the one returned row holds the new id.
        const pqxx::result r = once(c, "create_user", name, toHex(salt), toHex(hash), iterations, now);
        if (r.empty())
            return std::nullopt;
        return int64(r[0][0]);
    });
}

std::optional<UserRecord> PostgresDatabase::findUser(const std::string& name)
{
    return use([&](pqxx::connection& c) -> std::optional<UserRecord> {
        const pqxx::result r = once(c, "find_user", name);
        if (r.empty())
            return std::nullopt;
        // Salt and hash come back hex-encoded from encode and are turned back into raw bytes for
        // the record.
        return UserRecord{int64(r[0][0]), text(r[0][1]), fromHex(text(r[0][2])), fromHex(text(r[0][3])),
                          int32(r[0][4])};
    });
}

bool PostgresDatabase::nameKeyTaken(const std::string& key)
{
    // Any row at all means the key is in use.
    return use([&](pqxx::connection& c) { return !once(c, "name_key_taken", key).empty(); });
}

void PostgresDatabase::setNameKey(std::int64_t userId, const std::string& key)
{
    // An unknown user id updates no row, and no error is raised.
    use([&](pqxx::connection& c) { return once(c, "set_name_key", userId, key); });
}

std::vector<std::pair<std::int64_t, std::string>> PostgresDatabase::usersWithoutNameKey()
{
    return use([&](pqxx::connection& c) {
        std::vector<std::pair<std::int64_t, std::string>> users;
        for (const auto& row : once(c, "users_without_name_key"))
            users.emplace_back(int64(row[0]), text(row[1]));
        return users;
    });
}

void PostgresDatabase::createSession(const std::string& token, std::int64_t userId, const std::string& pt,
                                     std::int64_t now)
{
    // The time is bound once as $4 and fills both created_at and last_seen, so a new session
    // starts with them equal.
    use([&](pqxx::connection& c) { return once(c, "create_session", token, userId, pt, now); });
}

std::optional<SessionRecord> PostgresDatabase::findSession(const std::string& token)
{
    return use([&](pqxx::connection& c) -> std::optional<SessionRecord> {
        // The inner join means a session whose user row is missing is not found.
        const pqxx::result r = once(c, "find_session", token);
        if (r.empty())
            return std::nullopt;
        SessionRecord s;
        s.token = text(r[0][0]);
        s.userId = int64(r[0][1]);
        s.userName = text(r[0][2]);
        s.pt = text(r[0][3]);
        s.lastSeen = int64(r[0][4]);
        return s;
    });
}

void PostgresDatabase::touchSession(const std::string& token, std::int64_t now)
{
    use([&](pqxx::connection& c) { return once(c, "touch_session", token, now); });
}

void PostgresDatabase::deleteSessionsIdleSince(std::int64_t before)
{
    use([&](pqxx::connection& c) { return once(c, "delete_idle_sessions", before); });
}

void PostgresDatabase::setCurrentChallenge(const std::string& token, const std::string& discipline,
                                           std::int64_t challengeId, const std::string& role, std::int64_t now)
{
    // One row per (token, discipline). Starting another challenge there replaces the row and
    // resets recall_started_at to NULL and memorise_ms to 0.
    use([&](pqxx::connection& c) { return once(c, "set_current", token, discipline, challengeId, role, now); });
}

std::optional<CurrentChallenge> PostgresDatabase::currentChallenge(const std::string& token,
                                                                   const std::string& discipline)
{
    return use([&](pqxx::connection& c) -> std::optional<CurrentChallenge> {
        const pqxx::result r = once(c, "current", token, discipline);
        if (r.empty())
            return std::nullopt;
        CurrentChallenge current;
        current.challengeId = int64(r[0][0]);
        current.role = text(r[0][1]);
        current.startedAt = int64(r[0][2]);
        // A NULL recall start reads as 0, meaning recall has not begun.
        current.recallStartedAt = int64(r[0][3]);
        current.memoriseMs = int32(r[0][4]);
        return current;
    });
}

bool PostgresDatabase::setRecallStart(const std::string& token, const std::string& discipline, std::int64_t now,
                                      int memoriseMs)
{
    return use([&](pqxx::connection& c) {
        // Only the first call after set_current matches, because of the recall_started_at IS NULL
        // condition. Repeat calls, and calls with no current row, affect nothing and return false.
        return once(c, "set_recall_start", token, discipline, now, memoriseMs).affected_rows() == 1;
    });
}

std::int64_t PostgresDatabase::insertChallenge(const ChallengeRecord& ch)
{
    return use([&](pqxx::connection& c) {
        // Acceptor fields and the accepted and completed times are left NULL. RETURNING id gives
        // exactly one row, read as the new id.
        const pqxx::result r = once(c, "insert_challenge", ch.discipline, ch.senderId, ch.senderPt, ch.content, ch.lang,
                                    ch.pktime, ch.mmtime, ch.num, ch.status, ch.createdAt);
        return int64(r[0][0]);
    });
}

std::optional<ChallengeRecord> PostgresDatabase::findChallenge(std::int64_t id)
{
    return use([&](pqxx::connection& c) -> std::optional<ChallengeRecord> {
        const pqxx::result r = once(c, "find_challenge", id);
        if (r.empty())
            return std::nullopt;
        return readChallenge(r[0]);
    });
}

bool PostgresDatabase::acceptChallenge(std::int64_t id, std::int64_t acceptorId, const std::string& acceptPt,
                                       std::int64_t now, std::int64_t staleGraceMs)
{
    // Under read committed a concurrent accept of the same row waits for the first to commit
    // and then checks the condition again on the row as it now is: only one takes it.
    return use([&](pqxx::connection& c) {
        // The arguments bind as $1 id, $2 now, $3 grace, $4 acceptor and $5 pt, so now and grace
        // land where kListed expects them. A sender can never accept their own challenge.
        return once(c, "accept", id, now, staleGraceMs, acceptorId, acceptPt).affected_rows() == 1;
    });
}

Database::OpenPage PostgresDatabase::openPage(const std::string& discipline, std::int64_t now,
                                              std::int64_t staleGraceMs, int limit, int offset)
{
    return use([&](pqxx::connection& c) {
        // One snapshot for the count and the page.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> tx(c);
        // exec_prepared1 requires exactly one row. An aggregate without GROUP BY always returns
        // one, with count 0 and sum 0 (through COALESCE) when nothing is listed.
        const pqxx::row digest = tx.exec_prepared1("listed_digest", discipline, now, staleGraceMs);
        OpenPage page;
        page.count = int64(digest[0]);
        page.version = version(digest);
        // The page query is skipped when limit is not positive, offset is negative, or offset is
        // at or past the count. For example, with count 10 and offset 10, rows stay empty while
        // count and version are still filled in.
        if (limit > 0 && offset >= 0 && offset < page.count)
            page.rows = readChallenges(tx.exec_prepared("listed_rows", discipline, now, staleGraceMs, limit, offset));
        // Ends the read-only snapshot; nothing was written.
        tx.commit();
        return page;
    });
}

std::uint64_t PostgresDatabase::openListingVersion(const std::string& discipline, std::int64_t now,
                                                   std::int64_t staleGraceMs)
{
    // Runs the same digest in autocommit without reading rows. It matches openPage's version
    // whenever the listed set is unchanged.
    return use(
        [&](pqxx::connection& c) { return version(once(c, "listed_digest", discipline, now, staleGraceMs)[0]); });
}

std::int64_t PostgresDatabase::countCompleted(const std::string& discipline, std::int64_t playerId)
{
    // An empty discipline counts every discipline, and playerId 0 counts every player, as the
    // SQL's OR terms show.
    return use([&](pqxx::connection& c) { return int64(once(c, "count_completed", discipline, playerId)[0][0]); });
}

std::vector<ChallengeRecord> PostgresDatabase::listCompleted(const std::string& discipline, int limit, int offset,
                                                             std::int64_t playerId)
{
    return use([&](pqxx::connection& c) {
        // Parameters bind as $1 discipline, $2 limit, $3 offset and $4 player, which differs from
        // the C++ argument order.
        return readChallenges(once(c, "list_completed", discipline, limit, offset, playerId));
    });
}

std::vector<ChallengeRecord> PostgresDatabase::listOpenSubmittedBefore(std::int64_t excludeSender,
                                                                       std::int64_t submittedBefore)
{
    return use([&](pqxx::connection& c) {
        // Returns open challenges whose sender answer was submitted at or before the given time,
        // leaving out challenges sent by excludeSender, in id order.
        return readChallenges(once(c, "open_submitted_before", excludeSender, submittedBefore));
    });
}

std::int64_t PostgresDatabase::countWaiting(std::int64_t senderId, const std::string& discipline)
{
    return use([&](pqxx::connection& c) { return int64(once(c, "count_waiting", senderId, discipline)[0][0]); });
}

std::int64_t PostgresDatabase::countWaiting(std::int64_t senderId, const std::string& discipline,
                                            const std::string& lang)
{
    // Like the two-argument overload, but counts only the sender's open challenges in the given
    // lang.
    return use(
        [&](pqxx::connection& c) { return int64(once(c, "count_waiting_lang", senderId, discipline, lang)[0][0]); });
}

Database::AnswerStored PostgresDatabase::recordAnswer(const AnswerRecord& a, std::int64_t userId,
                                                      const std::string& won)
{
    return use([&](pqxx::connection& c) {
        // pqxx::work runs at read committed, which gives the wait-and-recheck behaviour the
        // comments below rely on.
        pqxx::work tx(c);
        // Returning here leaves the transaction uncommitted, and it is rolled back when tx is
        // destroyed.
        if (!tx.exec_prepared("answer_exists", a.challengeId, a.role).empty())
            return AnswerStored::AlreadyAnswered;
        // The state change first: it decides whether the answer may be kept at all. A
        // concurrent answer to the same challenge waits here for the first to commit.
        const pqxx::result moved =
            a.role == roles::sender ? tx.exec_prepared("sender_answered", a.challengeId, userId)
                                    : tx.exec_prepared("acceptor_answered", a.challengeId, userId, won, a.submittedAt);
        // No row moved when the status or the user does not match, or when a concurrent answer has
        // already moved it. The second existence check tells these cases apart.
        if (moved.affected_rows() != 1) {
            // The statement after the wait sees what the first answer committed.
            return tx.exec_prepared("answer_exists", a.challengeId, a.role).empty() ? AnswerStored::NotInPlay
                                                                                    : AnswerStored::AlreadyAnswered;
        }
        // The insert runs only after the state change in the same transaction, so the status move
        // and the answer row commit together or not at all.
        tx.exec_prepared("insert_answer", a.challengeId, a.role, a.answer, a.score, a.rightnum, a.rate, a.answertime,
                         a.submittedAt, a.memoriseMs);
        tx.commit();
        return AnswerStored::Stored;
    });
}

std::optional<AnswerRecord> PostgresDatabase::findAnswer(std::int64_t challengeId, const std::string& role)
{
    return use([&](pqxx::connection& c) -> std::optional<AnswerRecord> {
        const pqxx::result r = once(c, "find_answer", challengeId, role);
        if (r.empty())
            return std::nullopt;
        AnswerRecord a;
        a.challengeId = int64(r[0][0]);
        a.role = text(r[0][1]);
        a.answer = text(r[0][2]);
        // Score is read straight as a double, without the NULL mapping used for the other columns.
        a.score = r[0][3].as<double>();
        a.rightnum = int32(r[0][4]);
        a.rate = text(r[0][5]);
        a.answertime = int32(r[0][6]);
        a.submittedAt = int64(r[0][7]);
        a.memoriseMs = int32(r[0][8]);
        return a;
    });
}

std::vector<RankingRow> PostgresDatabase::ranking(const std::string& discipline, int limit)
{
    return use([&](pqxx::connection& c) {
        std::vector<RankingRow> rows;
        for (const auto& r : once(c, "ranking", discipline, limit))
            rows.push_back({text(r[0]), r[1].as<double>(), int32(r[2]), int32(r[3]), int32(r[4])});
        return rows;
    });
}

std::vector<JoinedUser> PostgresDatabase::newestUsers(int limit)
{
    return use([&](pqxx::connection& c) {
        std::vector<JoinedUser> users;
        for (const auto& r : once(c, "newest_users", limit))
            users.push_back({text(r[0]), int64(r[1])});
        return users;
    });
}

std::vector<ChallengeRecord> PostgresDatabase::completedOf(const std::string& userName, int limit)
{
    // Matches the name on either side of the duel and lists the newest completions first, up to
    // limit.
    return use([&](pqxx::connection& c) { return readChallenges(once(c, "completed_of", userName, limit)); });
}

} // namespace kelvra::server
