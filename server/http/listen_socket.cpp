#include "listen_socket.h"

#include <sys/socket.h>

#include <httplib.h>

namespace kelvra::server {
namespace {

// The library binds and listens in one call with a fixed backlog; its socket is protected.
struct ListeningSocket : httplib::Server
{
    static socket_t of(httplib::Server& server) { return (server.*(&ListeningSocket::svr_sock_)).load(); }
};

} // namespace

void tuneConnections(httplib::Server& server)
{
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(kKeepAliveRequests);
}

bool widenListenBacklog(httplib::Server& server, int backlog)
{
    const socket_t sock = ListeningSocket::of(server);
    // Listening again on a listening socket only changes its backlog.
    return sock != INVALID_SOCKET && ::listen(sock, backlog) == 0;
}

} // namespace kelvra::server
