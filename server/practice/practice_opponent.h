#pragma once

#include "../core/server_settings.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>

namespace kelvra::server {

class Database;
class DisciplineRegistry;
class MatchService;

// A server-side player for people without a partner. It keeps one open challenge of its own
// in every discipline (already answered, so whoever accepts it gets a full result), and after
// the configured delay accepts and answers every open challenge someone else has submitted.
// Its answers are right with the configured accuracy. Runs on its own thread.
class PracticeOpponent
{
public:
    static constexpr const char* kUserName = "陪练";

    PracticeOpponent(Database& db, MatchService& matches, const DisciplineRegistry& disciplines,
                     const ServerSettings& settings);
    ~PracticeOpponent();

    void start();
    void stop();
    // One round of work; start() runs it every 100 ms.
    void tick();

private:
    std::int64_t userId();
    int answerTime(int mmtime);

    Database& m_db;
    MatchService& m_matches;
    const DisciplineRegistry& m_disciplines;
    const ServerSettings& m_settings;
    std::mt19937_64 m_rng;
    std::int64_t m_userId = 0;

    std::mutex m_lifecycle; // start() and stop() may come from different threads
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace kelvra::server
