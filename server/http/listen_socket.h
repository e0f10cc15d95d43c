#pragma once

#include <cstddef>

namespace httplib {
class Server;
}

namespace kelvra::server {

// Connections waiting to be accepted that the kernel keeps for the server (the HTTP
// library's own default is 5, which drops connections of a crowd logging in at once).
inline constexpr int kListenBacklog = 1024;
// A kept-alive connection holds a worker until it closes or idles out, so there are workers
// for every connection of a crowd of players (each window of the client keeps its own), eight
// times what one client address may hold (HttpLimits::maxPerAddress). Measured: a worker that
// has served costs about 80 KiB resident (its stack and buffers), so 256 take about 20 MiB of
// the server's 40 MiB after a burst of 1 MiB requests from 16 senders.
inline constexpr std::size_t kWorkerThreads = 256;
// Requests answered on one connection before the server closes it (the library's default, 5,
// makes a busy client connect again every fifth request).
inline constexpr std::size_t kKeepAliveRequests = 1000;

// Replies go out at once (TCP_NODELAY, inherited by every accepted socket): a reply written
// as header and body would otherwise wait for the peer's delayed acknowledgement. Connections
// are kept for kKeepAliveRequests requests.
void tuneConnections(httplib::Server& server);
// Raises the backlog of a bound server's listening socket to `backlog` (the kernel caps it at
// net.core.somaxconn). False when the server is not bound or the kernel refuses.
bool widenListenBacklog(httplib::Server& server, int backlog = kListenBacklog);

} // namespace kelvra::server
