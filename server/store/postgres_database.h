#pragma once

#include "database.h"

#include <memory>
#include <string>

namespace kelvra::server {

class PostgresConnections;

// The store in a PostgreSQL database, which several server processes may share: sessions,
// challenges and answers live only in the database, and every change of a duel's state is
// one conditional statement. Each thread's call leases a connection of a small pool; every
// statement is prepared on the connection when it is made. A lost connection fails the call
// that met it with a StoreError, and a later call connects again.
//
// The listing is read from its partial index on every call (no cache is shared between
// processes); its version is a digest of the listed set (count and a sum of the ids' hashes),
// so equal versions list the same challenges, whichever process read them.
class PostgresDatabase final : public Database
{
public:
    explicit PostgresDatabase(const std::string& address);
    ~PostgresDatabase() override;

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
    template <typename Work> auto use(Work&& work);

    std::string m_shownAddress;
    std::unique_ptr<PostgresConnections> m_connections;
};

} // namespace kelvra::server
