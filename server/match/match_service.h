#pragma once

#include "../core/server_settings.h"
#include "../disciplines/discipline.h"
#include "../store/records.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace kelvra::server {

class Database;

// The rules of a duel, shared by the HTTP routes and the practice opponent: who may accept
// what, when an answer counts, and who won. One mutex keeps the check-then-write steps of
// concurrent requests apart within this process; every state change is also a conditional
// statement in the store, so requests of several processes cannot both win.
class MatchService
{
public:
    MatchService(Database& db, const ServerSettings& settings);

    struct Outcome
    {
        bool ok = false;
        std::string message; // the refusal, in Chinese
        ChallengeRecord challenge;
    };

    // A new challenge with fresh content, playing until the sender submits.
    ChallengeRecord initiate(const Discipline& discipline, std::int64_t senderId, const std::string& pt,
                             const ContentOptions& options);
    Outcome accept(const Discipline& discipline, std::int64_t challengeId, std::int64_t userId, const std::string& pt);

    struct Submitted
    {
        bool ok = false;
        std::string message;
        ChallengeRecord challenge; // after the submission
        Score score;
        int answertime = 0;
        bool completed = false;
        bool late = false; // after the time limits: stored but scored as nothing handed in
    };
    // A player's answer, timed by the server: recall runs from recallStartedAt (the first
    // op 2 of the login, 0 when it never came), but from no later than the end of the
    // memorise limit counted from when the content was dealt; an answer arriving after the
    // recall limit plus kNetworkGraceMs is late. memoriseMs is kept for disciplines that
    // time the memorising.
    Submitted submitPlayed(const Discipline& discipline, std::int64_t challengeId, std::int64_t userId,
                           const std::string& role, const std::string& answer, std::int64_t recallStartedAt,
                           int memoriseMs = 0);
    // Scores and stores one role's answer with the answer time given (the practice opponent
    // plays by its own clock); the acceptor's completes the challenge.
    Submitted submit(const Discipline& discipline, std::int64_t challengeId, std::int64_t userId,
                     const std::string& role, const std::string& answer, int answertime, int memoriseMs = 0);

    // "红方胜", "蓝方胜" or "平局": score, then correct items, then the quicker answer.
    static std::string decideWinner(const AnswerRecord& sender, const AnswerRecord& acceptor);
    // The same, with the discipline's word between equal scores first (speed cards: the
    // quicker memorising of two full decks).
    static std::string decideWinner(const Discipline& discipline, const ChallengeRecord& challenge,
                                    const AnswerRecord& sender, const AnswerRecord& acceptor);

    // How long an acceptance may sit unanswered beyond both limits before others may take it.
    static constexpr std::int64_t kStaleGraceMs = 60000;
    // Allowance for the network on each time limit: the client starts its clocks only when
    // an answer arrives and sends the next request when they run out, so a player keeping to
    // the limits is behind the server's clock by a round trip and the client's own work.
    static constexpr std::int64_t kNetworkGraceMs = 3000;

private:
    // givenAnswertime: the practice opponent's; without it the answer is timed from recallStartedAt.
    Submitted submitTimed(const Discipline& discipline, std::int64_t challengeId, std::int64_t userId,
                          const std::string& role, const std::string& answer, int memoriseMs,
                          std::int64_t recallStartedAt, std::optional<int> givenAnswertime);
    Submitted store(const Discipline& discipline, const ChallengeRecord& c, std::int64_t userId,
                    const std::string& role, const std::string& answer, int answertime, int memoriseMs, bool late);

    Database& m_db;
    const ServerSettings& m_settings;
    std::mutex m_mutex;
    std::mt19937_64 m_rng;
};

} // namespace kelvra::server
