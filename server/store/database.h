#pragma once

#include "records.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kelvra::server {

class OpenListing;
class Statement;

// The server's SQLite store. Every call locks one mutex (the HTTP server answers on
// several threads) and uses prepared statements only. Opening a file written by an older
// server upgrades its schema in place.
class Database
{
public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Users. createUser returns nothing when the name is taken.
    std::optional<std::int64_t> createUser(const std::string& name, const std::string& salt, const std::string& hash,
                                           int iterations, std::int64_t now);
    std::optional<UserRecord> findUser(const std::string& name);

    // Sessions.
    void createSession(const std::string& token, std::int64_t userId, const std::string& pt, std::int64_t now);
    std::optional<SessionRecord> findSession(const std::string& token);
    void touchSession(const std::string& token, std::int64_t now);
    // Deleting a session also forgets its current challenges.
    void deleteSessionsIdleSince(std::int64_t before);

    // The challenge a login last started (op 1 or op 11) in one discipline, keyed by the
    // session and the discipline path; starting another replaces it and clears its recall start.
    void setCurrentChallenge(const std::string& token, const std::string& discipline, std::int64_t challengeId,
                             const std::string& role, std::int64_t now);
    std::optional<CurrentChallenge> currentChallenge(const std::string& token, const std::string& discipline);
    // memoriseMs: the memorising time the player reported (speed cards), 0 otherwise. Only the
    // first start of recall of a challenge counts: false when it had already begun.
    bool setRecallStart(const std::string& token, const std::string& discipline, std::int64_t now, int memoriseMs = 0);

    // Challenges.
    std::int64_t insertChallenge(const ChallengeRecord& challenge);
    std::optional<ChallengeRecord> findChallenge(std::int64_t id);
    // Takes the challenge for acceptorId in one statement, only while it is listed as open
    // (see listOpen) and was sent by somebody else; false when another request, in this
    // process or another, got there first.
    bool acceptChallenge(std::int64_t id, std::int64_t acceptorId, const std::string& acceptPt, std::int64_t now,
                         std::int64_t staleGraceMs);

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
    OpenPage openPage(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs, int limit,
                      int offset);
    // Changes whenever the open listing of the discipline may have changed (see OpenListing).
    std::uint64_t openListingVersion(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs);

    // Completed challenges, newest completion first; an empty discipline lists all, a player
    // id other than 0 only the challenges that player sent or accepted.
    std::int64_t countCompleted(const std::string& discipline, std::int64_t playerId = 0);
    std::vector<ChallengeRecord> listCompleted(const std::string& discipline, int limit, int offset,
                                               std::int64_t playerId = 0);

    // Open challenges of a discipline not sent by excludeSender whose sender submitted
    // at or before submittedBefore.
    std::vector<ChallengeRecord> listOpenSubmittedBefore(std::int64_t excludeSender, std::int64_t submittedBefore);
    // Challenges of one sender and discipline that are still waiting for an acceptor.
    std::int64_t countWaiting(std::int64_t senderId, const std::string& discipline);
    // The same, for one content language.
    std::int64_t countWaiting(std::int64_t senderId, const std::string& discipline, const std::string& lang);

    // Stores an answer of userId and moves the challenge on in one transaction: the sender's
    // while it is playing makes it open, the acceptor's while it is accepted by userId
    // completes it with "won". Nothing is written unless the challenge is in that state.
    enum class AnswerStored
    {
        Stored,
        AlreadyAnswered,
        NotInPlay
    };
    AnswerStored recordAnswer(const AnswerRecord& answer, std::int64_t userId, const std::string& won);
    std::optional<AnswerRecord> findAnswer(std::int64_t challengeId, const std::string& role);

    // Best score, finished duels and wins per player in one discipline, best first; among equal
    // best scores the quicker memorising of a full set (all items right, where a memorise
    // time was kept) ranks first.
    std::vector<RankingRow> ranking(const std::string& discipline, int limit);
    // The players who joined last, newest first.
    std::vector<JoinedUser> newestUsers(int limit);
    // A player's finished duels, newest first.
    std::vector<ChallengeRecord> completedOf(const std::string& userName, int limit);

private:
    // Brings the file to the newest schema generation; refuses a file from a newer server.
    void migrate(const std::string& path);
    void exec(const char* sql);
    static ChallengeRecord readChallenge(const Statement& st);
    static std::vector<ChallengeRecord> readChallenges(Statement& st);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::unique_ptr<OpenListing> m_listing;
};

} // namespace kelvra::server
