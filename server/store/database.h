#pragma once

#include "records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::server {

// The server's store, as the rules and routes use it. Two kinds: an SQLite file
// (SqliteDatabase) and a PostgreSQL database (PostgresDatabase), which several server
// processes may share. Every method may be called from any thread; failures throw StoreError.
// Every change of a duel's state is one conditional statement, so concurrent requests, in one
// process or several, cannot both win.
class Database
{
public:
    Database() = default;
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Users. createUser returns nothing when the name is taken.
    virtual std::optional<std::int64_t> createUser(const std::string& name, const std::string& salt,
                                                   const std::string& hash, int iterations, std::int64_t now) = 0;
    virtual std::optional<UserRecord> findUser(const std::string& name) = 0;
    // Each name's look-alike key (AccountService), kept in an indexed column so that a new
    // name is compared with every existing one at once. Names written by an older server have
    // none until they are given theirs.
    virtual bool nameKeyTaken(const std::string& key) = 0;
    virtual void setNameKey(std::int64_t userId, const std::string& key) = 0;
    virtual std::vector<std::pair<std::int64_t, std::string>> usersWithoutNameKey() = 0;

    // Sessions.
    virtual void createSession(const std::string& token, std::int64_t userId, const std::string& pt,
                               std::int64_t now) = 0;
    virtual std::optional<SessionRecord> findSession(const std::string& token) = 0;
    virtual void touchSession(const std::string& token, std::int64_t now) = 0;
    // Deleting a session also forgets its current challenges.
    virtual void deleteSessionsIdleSince(std::int64_t before) = 0;

    // The challenge a login last started (op 1 or op 11) in one discipline, keyed by the
    // session and the discipline path; starting another replaces it and clears its recall start.
    virtual void setCurrentChallenge(const std::string& token, const std::string& discipline, std::int64_t challengeId,
                                     const std::string& role, std::int64_t now) = 0;
    virtual std::optional<CurrentChallenge> currentChallenge(const std::string& token,
                                                             const std::string& discipline) = 0;
    // memoriseMs: the memorising time the player reported (speed cards), 0 otherwise. Only the
    // first start of recall of a challenge counts: false when it had already begun.
    virtual bool setRecallStart(const std::string& token, const std::string& discipline, std::int64_t now,
                                int memoriseMs = 0) = 0;

    // Challenges.
    virtual std::int64_t insertChallenge(const ChallengeRecord& challenge) = 0;
    virtual std::optional<ChallengeRecord> findChallenge(std::int64_t id) = 0;
    // Takes the challenge for acceptorId in one statement, only while it is listed as open
    // (see listOpen) and was sent by somebody else; false when another request, in this
    // process or another, got there first.
    virtual bool acceptChallenge(std::int64_t id, std::int64_t acceptorId, const std::string& acceptPt,
                                 std::int64_t now, std::int64_t staleGraceMs) = 0;

    // Open challenges of one discipline, newest first. An acceptance older than its two
    // time limits plus staleGraceMs counts as abandoned, so the challenge is open again.
    std::int64_t countOpen(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs);
    std::vector<ChallengeRecord> listOpen(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs,
                                          int limit, int offset);
    // Both at once: the number of open challenges and the page from offset.
    struct OpenPage
    {
        std::int64_t count = 0;
        std::vector<ChallengeRecord> rows;
        std::uint64_t version = 0; // as openListingVersion
    };
    virtual OpenPage openPage(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs, int limit,
                              int offset) = 0;
    // Changes whenever the open listing of the discipline may have changed; equal
    // versions of one store mean the same listed challenges. A change written to an SQLite
    // file by another program (a repair by hand) may take up to a second to show here.
    virtual std::uint64_t openListingVersion(const std::string& discipline, std::int64_t now,
                                             std::int64_t staleGraceMs) = 0;

    // Completed challenges, newest completion first; an empty discipline lists all, a player
    // id other than 0 only the challenges that player sent or accepted.
    virtual std::int64_t countCompleted(const std::string& discipline, std::int64_t playerId = 0) = 0;
    virtual std::vector<ChallengeRecord> listCompleted(const std::string& discipline, int limit, int offset,
                                                       std::int64_t playerId = 0) = 0;

    // Open challenges of a discipline not sent by excludeSender whose sender submitted
    // at or before submittedBefore.
    virtual std::vector<ChallengeRecord> listOpenSubmittedBefore(std::int64_t excludeSender,
                                                                 std::int64_t submittedBefore) = 0;
    // Challenges of one sender and discipline that are still waiting for an acceptor.
    virtual std::int64_t countWaiting(std::int64_t senderId, const std::string& discipline) = 0;
    // The same, for one content language.
    virtual std::int64_t countWaiting(std::int64_t senderId, const std::string& discipline,
                                      const std::string& lang) = 0;

    // Stores an answer of userId and moves the challenge on in one transaction: the sender's
    // while it is playing makes it open, the acceptor's while it is accepted by userId
    // completes it with "won". Nothing is written unless the challenge is in that state.
    enum class AnswerStored
    {
        Stored,
        AlreadyAnswered,
        NotInPlay
    };
    virtual AnswerStored recordAnswer(const AnswerRecord& answer, std::int64_t userId, const std::string& won) = 0;
    virtual std::optional<AnswerRecord> findAnswer(std::int64_t challengeId, const std::string& role) = 0;

    // Best score, finished duels and wins per player in one discipline, best first; among equal
    // best scores the quicker memorising of a full set (all items right, where a memorise
    // time was kept) ranks first.
    virtual std::vector<RankingRow> ranking(const std::string& discipline, int limit) = 0;
    // The players who joined last, newest first.
    virtual std::vector<JoinedUser> newestUsers(int limit) = 0;
    // A player's finished duels, newest first.
    virtual std::vector<ChallengeRecord> completedOf(const std::string& userName, int limit) = 0;
};

// True for an address naming a PostgreSQL database ("postgresql://..." or "postgres://...");
// anything else is the path of an SQLite file.
bool isPostgresAddress(const std::string& address);
// The address as it may be shown: a password in it is replaced by "***".
std::string shownAddress(const std::string& address);
// Opens (and brings to the newest schema) the store the address names. Throws StoreError
// naming the database, without its password.
std::unique_ptr<Database> openDatabase(const std::string& address);

} // namespace kelvra::server
