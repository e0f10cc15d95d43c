#pragma once

namespace httplib {
class Server;
}

namespace kelvra::server {

struct RouteContext;

// The public site's pages: root, news and registration.
void registerWebRoutes(httplib::Server& server, RouteContext& ctx);

} // namespace kelvra::server
