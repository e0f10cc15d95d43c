/*
 * Declares SqliteDatabase, the SQLite implementation of the Database interface: its public methods
 * are overrides, and its private part holds the helpers and handles they share. sqlite3,
 * OpenListing and Statement are only forward-declared, so including this header does not pull in
 * sqlite3.h. The unique_ptr member needs OpenListing complete where it is destroyed, which is why
 * the destructor is declared here and defined in the source file.
 */
#pragma once

#include "database.h"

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

// The store in one SQLite file. Every call locks one mutex (the HTTP server answers on
// several threads) and uses prepared statements only. Opening a file written by an older
// server upgrades its schema in place. One serving process per file (see DatabaseLock).
class SqliteDatabase final : public Database
{
public:
    // Opens or creates the file, upgrades its schema and turns foreign keys on. Throws StoreError
    // when the file cannot be opened, written or brought to the newest generation.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;

    // As Database.
    std::optional<std::int64_t> createUser(const std::string& name, const std::string& salt, const std::string& hash,
                                           int iterations, std::int64_t now) override;
    std::optional<UserRecord> findUser(const std::string& name) override;
    bool nameKeyTaken(const std::string& key) override;
    void setNameKey(std::int64_t userId, const std::string& key) override;
    std::vector<std::pair<std::int64_t, std::string>> usersWithoutNameKey() override;

    void createSession(const std::string& token, std::int64_t userId, const std::string& pt, std::int64_t now) override;
    std::optional<SessionRecord> findSession(const std::string& token) override;
    void touchSession(const std::string& token, std::int64_t now) override;
    void deleteSessionsIdleSince(std::int64_t before) override;

    void setCurrentChallenge(const std::string& token, const std::string& discipline, std::int64_t challengeId,
                             const std::string& role, std::int64_t now) override;
    std::optional<CurrentChallenge> currentChallenge(const std::string& token, const std::string& discipline) override;
    // memoriseMs defaults to 0, the same value as the column default.
    bool setRecallStart(const std::string& token, const std::string& discipline, std::int64_t now,
                        int memoriseMs = 0) override;

    std::int64_t insertChallenge(const ChallengeRecord& challenge) override;
    std::optional<ChallengeRecord> findChallenge(std::int64_t id) override;
    bool acceptChallenge(std::int64_t id, std::int64_t acceptorId, const std::string& acceptPt, std::int64_t now,
                         std::int64_t staleGraceMs) override;

    OpenPage openPage(const std::string& discipline, std::int64_t now, std::int64_t staleGraceMs, int limit,
                      int offset) override;
    std::uint64_t openListingVersion(const std::string& discipline, std::int64_t now,
                                     std::int64_t staleGraceMs) override;

    // playerId 0, the default, means every player.
    std::int64_t countCompleted(const std::string& discipline, std::int64_t playerId = 0) override;
    std::vector<ChallengeRecord> listCompleted(const std::string& discipline, int limit, int offset,
                                               std::int64_t playerId = 0) override;

    std::vector<ChallengeRecord> listOpenSubmittedBefore(std::int64_t excludeSender,
                                                         std::int64_t submittedBefore) override;
    std::int64_t countWaiting(std::int64_t senderId, const std::string& discipline) override;
    std::int64_t countWaiting(std::int64_t senderId, const std::string& discipline, const std::string& lang) override;

    AnswerStored recordAnswer(const AnswerRecord& answer, std::int64_t userId, const std::string& won) override;
    std::optional<AnswerRecord> findAnswer(std::int64_t challengeId, const std::string& role) override;

    std::vector<RankingRow> ranking(const std::string& discipline, int limit) override;
    std::vector<JoinedUser> newestUsers(int limit) override;
    std::vector<ChallengeRecord> completedOf(const std::string& userName, int limit) override;

private:
    // Brings the file to the newest schema generation; refuses a file from a newer server.
    void migrate(const std::string& path);
    // Runs SQL text that may hold several statements and takes no parameters. Throws StoreError
    // carrying SQLite's message.
    void exec(const char* sql);
    // Static, because they only read the Statement passed in, using the column order of the shared
    // challenge select.
    static ChallengeRecord readChallenge(const Statement& st);
    static std::vector<ChallengeRecord> readChallenges(Statement& st);

    // Taken by the public methods around their use of m_db, so statements from different threads
    // do not interleave on the one connection.
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    // Created at the end of the constructor and released first in the destructor.
    std::unique_ptr<OpenListing> m_listing;
};

} // namespace kelvra::server
