#pragma once

#include <cstdint>
#include <string>

namespace kelvra::server {

// Challenge life: the sender plays ("playing"), submits ("open", listed for acceptors),
// somebody accepts ("accepted") and submits ("completed").
namespace challenge_status {
inline const std::string playing = "playing";
inline const std::string open = "open";
inline const std::string accepted = "accepted";
inline const std::string completed = "completed";
} // namespace challenge_status

namespace roles {
inline const std::string sender = "sender";
inline const std::string acceptor = "acceptor";
} // namespace roles

struct UserRecord
{
    std::int64_t id = 0;
    std::string name;
    std::string salt;
    std::string hash;
    int iterations = 0;
};

struct SessionRecord
{
    std::string token; // SHA-256 of the cookie's token, as stored
    std::int64_t userId = 0;
    std::string userName;
    std::string pt;
    std::int64_t lastSeen = 0;
};

// What op 2 and op 3 of one discipline play under a login: the challenge last started there.
struct CurrentChallenge
{
    std::int64_t challengeId = 0;
    std::string role;
    std::int64_t startedAt = 0;       // Unix ms of op 1 / op 11
    std::int64_t recallStartedAt = 0; // Unix ms of op 2, 0 when not yet
    int memoriseMs = 0;               // memorising time reported with op 2 (speed cards)
};

struct ChallengeRecord
{
    std::int64_t id = 0;
    std::string discipline; // discipline path, e.g. "NumPk"
    std::int64_t senderId = 0;
    std::string senderName;
    std::string senderPt;
    std::int64_t acceptorId = 0;
    std::string acceptorName;
    std::string acceptPt;
    std::string content;
    std::string lang;
    int pktime = 0;
    int mmtime = 0;
    int num = 0;
    std::string status;
    std::int64_t createdAt = 0;
    std::int64_t acceptedAt = 0;
    std::int64_t completedAt = 0;
    std::string won;
};

struct AnswerRecord
{
    std::int64_t challengeId = 0;
    std::string role;
    std::string answer;
    double score = 0;
    int rightnum = 0;
    std::string rate;
    int answertime = 0;
    std::int64_t submittedAt = 0;
    int memoriseMs = 0; // speed cards: how long the player memorised, 0 elsewhere
};

// A player and when the account was made (Unix ms).
struct JoinedUser
{
    std::string name;
    std::int64_t joinedAt = 0;
};

// One line of a discipline's ranking.
struct RankingRow
{
    std::string name;
    double bestScore = 0;
    int duels = 0;
    int wins = 0;
    int bestFullMemoriseMs = 0; // quickest memorising of a full set, 0 when none was timed
};

} // namespace kelvra::server
