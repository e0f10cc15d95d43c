/*
 * Runs a background thread that plays as a built-in account. About every 100 ms, tick keeps one of
 * the account's own challenges waiting for each discipline and content language. It also accepts
 * and answers challenges from others that have been open for at least opponentDelayMs. Answers
 * come from the discipline's practiceAnswer at the configured accuracy and are timed by this
 * class's own random clock through MatchService::submit. start and stop are serialised by a
 * lifecycle mutex; the stop flag has a mutex of its own and wakes the thread through the condition
 * variable.
 */
#include "practice_opponent.h"

#include "../accounts/password_hash.h"
#include "../core/clock.h"
#include "../disciplines/discipline_registry.h"
#include "../match/match_service.h"
#include "../store/database.h"

#include <chrono>
#include <iostream>

namespace kelvra::server {

PracticeOpponent::PracticeOpponent(Database& db, MatchService& matches, const DisciplineRegistry& disciplines,
                                   const ServerSettings& settings)
    : m_db(db), m_matches(matches), m_disciplines(disciplines), m_settings(settings), m_rng(std::random_device{}())
{
}

PracticeOpponent::~PracticeOpponent()
{
    stop();
}

void PracticeOpponent::start()
{
    std::lock_guard lifecycle(m_lifecycle);
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
    }
    m_thread = std::thread([this] {
        // This lock guards only m_stopping; it is released during tick so stop can set the flag
        // without waiting out a whole pass.
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            lock.unlock();
            try {
                tick();
            } catch (const std::exception& e) {
                // A failing pass is logged, and the loop carries on with the next one.
                std::cerr << "practice opponent: " << e.what() << std::endl;
            }
            lock.lock();
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopping; });
        }
    });
}

void PracticeOpponent::stop()
{
    std::lock_guard lifecycle(m_lifecycle);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // After the join the thread is no longer joinable, so a second stop, or the destructor after
    // stop, finds nothing to join.
    if (m_thread.joinable())
        m_thread.join();
}

std::int64_t PracticeOpponent::userId()
{
    // Cached after the first lookup or creation.
    if (m_userId)
        return m_userId;
    if (const auto user = m_db.findUser(kUserName)) {
        m_userId = user->id;
    } else {
        // Nobody may log in as the practice opponent: its password is random and forgotten.
        const PasswordHash h = password_hash::make(password_hash::randomHex(24));
        // When creation yields no id, the account is looked up by name once more.
        if (const auto id = m_db.createUser(kUserName, h.salt, h.hash, h.iterations, clock::nowMs()))
            m_userId = *id;
        else
            m_userId = m_db.findUser(kUserName)->id;
    }
    return m_userId;
}

int PracticeOpponent::answerTime(int mmtime)
{
    std::uniform_int_distribution<int> share(30, 90);
    // Gives 30 to 90 percent of the given time, multiplied in 64 bits so large times cannot
    // overflow: mmtime 60000 with a share of 45 gives 27000.
    return static_cast<int>(static_cast<std::int64_t>(mmtime) * share(m_rng) / 100);
}

void PracticeOpponent::tick()
{
    const std::int64_t me = userId();
    const std::string pt = "server";

    for (const Discipline* discipline : m_disciplines.all()) {
        const std::vector<std::string> languages = discipline->contentLanguages();
        for (const std::string& lang : languages) {
            // One language: whatever the discipline records as the language counts.
            const std::int64_t waiting = languages.size() == 1 ? m_db.countWaiting(me, discipline->path())
                                                               : m_db.countWaiting(me, discipline->path(), lang);
            if (waiting > 0)
                continue;
            ContentOptions options;
            options.lang = lang;
            const ChallengeRecord c = m_matches.initiate(*discipline, me, pt, options);
            const std::string answer = discipline->practiceAnswer(c.content, m_settings.opponentAccuracy, m_rng);
            m_matches.submit(*discipline, c.id, me, roles::sender, answer, answerTime(c.mmtime),
                             answerTime(c.pktime));
        }
    }

    // Only challenges submitted at least opponentDelayMs ago are taken, which leaves people that
    // long to accept them first.
    const std::int64_t cutoff = clock::nowMs() - m_settings.opponentDelayMs;
    for (const ChallengeRecord& open : m_db.listOpenSubmittedBefore(me, cutoff)) {
        const Discipline* discipline = m_disciplines.byPath(open.discipline);
        if (!discipline)
            continue;
        const auto accepted = m_matches.accept(*discipline, open.id, me, pt);
        if (!accepted.ok)
            continue; // a person took it first
        const std::string answer =
            discipline->practiceAnswer(accepted.challenge.content, m_settings.opponentAccuracy, m_rng);
        // This acceptor's submission completes the challenge.
        m_matches.submit(*discipline, open.id, me, roles::acceptor, answer, answerTime(open.mmtime),
                         answerTime(open.pktime));
    }
}

} // namespace kelvra::server
