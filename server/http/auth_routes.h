#pragma once

namespace httplib {
class Server;
}

namespace kelvra::server {

struct RouteContext;

// POST /User/userlogin/: checks the enciphered password and opens a session (cookie).
void registerAuthRoutes(httplib::Server& server, RouteContext& ctx);

} // namespace kelvra::server
