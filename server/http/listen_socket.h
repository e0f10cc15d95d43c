#pragma once

namespace httplib {
class Server;
}

namespace kelvra::server {

// Connections waiting to be accepted that the kernel keeps for the server (the HTTP
// library's own default is 5, which drops connections of a crowd logging in at once).
inline constexpr int kListenBacklog = 1024;

// Replies go out at once (TCP_NODELAY, inherited by every accepted socket): a reply written
// as header and body would otherwise wait for the peer's delayed acknowledgement.
void sendRepliesAtOnce(httplib::Server& server);
// Raises the backlog of a bound server's listening socket to `backlog` (the kernel caps it at
// net.core.somaxconn). False when the server is not bound or the kernel refuses.
bool widenListenBacklog(httplib::Server& server, int backlog = kListenBacklog);

} // namespace kelvra::server
