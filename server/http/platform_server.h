#pragma once

#include "route_context.h"
#include "session_cache.h"
#include "../accounts/account_service.h"
#include "../core/server_settings.h"
#include "../disciplines/discipline_registry.h"
#include "../match/match_service.h"
#include "../practice/practice_opponent.h"
#include "../store/database.h"
#include "../store/database_lock.h"

#include <memory>

namespace kelvra::server {

class GuardedServer;

// kelvra-server as one object: the store, the rules, the routes and the practice opponent.
//
//   PlatformServer server(settings);
//   int port = server.bind();       // -1 on failure
//   server.run();                   // until stop() from another thread
class PlatformServer
{
public:
    explicit PlatformServer(const ServerSettings& settings);
    ~PlatformServer();

    int bind();
    bool run();
    void stop();

    Database& database() { return *m_db; }
    AccountService& accounts() { return m_accounts; }

private:
    ServerSettings m_settings;
    std::unique_ptr<DatabaseLock> m_lock; // an SQLite file only
    std::unique_ptr<Database> m_db;
    AccountService m_accounts;
    DisciplineRegistry m_disciplines;
    MatchService m_matches;
    SessionCache m_sessions;
    RouteContext m_context;
    std::unique_ptr<GuardedServer> m_http;
    std::unique_ptr<PracticeOpponent> m_practice;
};

} // namespace kelvra::server
