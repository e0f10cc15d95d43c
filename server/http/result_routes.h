#pragma once

namespace httplib {
class Server;
}

namespace kelvra::server {

struct RouteContext;

// Records of finished challenges: op 91 (one result record) and op 92 (completed challenges,
// all disciplines or one type).
void registerResultRoutes(httplib::Server& server, RouteContext& ctx);

} // namespace kelvra::server
