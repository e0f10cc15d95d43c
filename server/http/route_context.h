#pragma once

#include "../core/server_settings.h"
#include "../disciplines/discipline.h"

namespace kelvra::server {

class AccountService;
class Database;
class DisciplineRegistry;
class MatchService;
class SessionCache;

// What every route file needs, owned by the server.
struct RouteContext
{
    Database& db;
    AccountService& accounts;
    MatchService& matches;
    const DisciplineRegistry& disciplines;
    const ServerSettings& settings;
    CipherKeys keys;
    // Sessions read in the last seconds (see sessionOf).
    SessionCache& sessions;
};

} // namespace kelvra::server
