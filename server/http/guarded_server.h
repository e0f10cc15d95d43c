#pragma once

#include <chrono>
#include <cstddef>

#include <httplib.h>

namespace kelvra::server {

// What one request may take of a worker before its connection is dropped.
struct HttpLimits
{
    // The request line and headers together; beyond either bound the request is answered
    // 431 without reading the rest.
    std::size_t maxHeaderBytes = 64 * 1024;
    std::size_t maxHeaderLines = 100;
    // One header line (httplib refuses longer ones itself, but only as a malformed request).
    std::size_t maxHeaderLineBytes = 8192;
    // From the first byte of a request to the end of its headers, however it trickles in.
    std::chrono::milliseconds headerTime{5000};
    // Reading the whole request, body included.
    std::chrono::milliseconds requestTime{30000};
};

// httplib::Server reading each connection through a stream that enforces HttpLimits: a
// client sending its headers a byte at a time, or without end, loses its worker within
// headerTime instead of keeping it while it keeps sending. The rest is httplib's.
class GuardedServer : public httplib::Server
{
public:
    explicit GuardedServer(const HttpLimits& limits = {});

    // For the error handler: the status that tells why the request answered on this thread
    // could not be read (408 too slow, 431 headers too large), 0 when it was read.
    static int readFault();
    // Closes the connection once the current answer is written, for an answer given before
    // the request's body was read.
    static void closeAfterAnswer();

private:
    bool process_and_close_socket(socket_t sock) override;

    HttpLimits m_limits;
};

} // namespace kelvra::server
