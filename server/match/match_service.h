#pragma once

#include "../core/server_settings.h"
#include "../disciplines/discipline.h"
#include "../store/records.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace kelvra::server {

class Database;

// The rules of a duel, shared by the HTTP routes and the practice opponent: who may accept
// what, when an answer counts, and who won. One mutex keeps the check-then-write steps of
// concurrent requests apart.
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
    };
    // Scores and stores one role's answer; the acceptor's completes the challenge. memoriseMs
    // is kept for disciplines that time the memorising.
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

private:
    Database& m_db;
    const ServerSettings& m_settings;
    std::mutex m_mutex;
    std::mt19937_64 m_rng;
};

} // namespace kelvra::server
