#pragma once

namespace httplib {
class Server;
}

namespace kelvra::server {

struct RouteContext;

// The match operations of every registered discipline path: op 90 (open challenges),
// op 1 (initiate), op 11 (accept), op 2 (start recall) and op 3 (submit).
void registerChallengeRoutes(httplib::Server& server, RouteContext& ctx);

} // namespace kelvra::server
