#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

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
    // A body must keep up an average rate: one of n bytes has bodyTime plus n at
    // minBodyBytesPerSecond after the headers (and no more than requestTime in all), so a
    // body sent a byte at a time loses its worker within seconds.
    std::chrono::milliseconds bodyTime{5000};
    std::size_t minBodyBytesPerSecond = 16 * 1024;
    // Connections one client address may have at once (from the trusted proxy: requests
    // being read or answered per forwarded address), so one client cannot take every worker.
    std::size_t maxPerAddress = 32;
};

// How many connections or requests each client address has at once, up to a limit.
class AddressCounts
{
public:
    explicit AddressCounts(std::size_t limit) : m_limit(limit) {}
    // False, counting nothing, when address already has the limit.
    bool take(const std::string& address);
    void give(const std::string& address);

private:
    std::size_t m_limit;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::size_t> m_counts;
};

// httplib::Server reading each connection through a stream that enforces HttpLimits: a
// client sending its headers a byte at a time, or without end, loses its worker within
// headerTime instead of keeping it while it keeps sending. The rest is httplib's.
class GuardedServer : public httplib::Server
{
public:
    // Connections from trustedProxy are not counted per address; the requests it forwards
    // are, by their client's address (countClient).
    explicit GuardedServer(const HttpLimits& limits = {}, std::string trustedProxy = {});

    // For the error handler: the status that tells why the request answered on this thread
    // could not be read (408 too slow, 431 headers too large), 0 when it was read.
    static int readFault();
    // Closes the connection once the current answer is written, for an answer given before
    // the request's body was read.
    static void closeAfterAnswer();
    // The body the request on this thread declares (the largest allowed for chunks): its
    // time to arrive follows from its size.
    static void expectBody(std::size_t bytes);
    // Counts the request on this thread against its client's address until it is answered;
    // false when that address already has as many as it may.
    static bool countClient(const std::string& address);

private:
    bool process_and_close_socket(socket_t sock) override;

    HttpLimits m_limits;
    std::string m_trustedProxy;
    AddressCounts m_counts;
};

} // namespace kelvra::server
