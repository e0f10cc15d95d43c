#pragma once

namespace httplib {
class Server;
}

namespace kelvra::server {

struct RouteContext;

// Ranking pages below /data/ for the client's embedded browser: one per discipline, an index,
// and one player's finished duels. Public, like the platform's.
void registerRankingRoutes(httplib::Server& server, RouteContext& ctx);

} // namespace kelvra::server
