#include "guarded_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvra::server {
namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

std::chrono::milliseconds toDuration(time_t sec, time_t usec)
{
    return std::chrono::milliseconds(sec * 1000 + usec / 1000);
}

void addressOf(socket_t sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int got = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                         : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    if (got != 0)
        return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// One of the connection's two addresses, asked of the kernel once per connection rather than
// for every request on it.
struct KnownAddress
{
    bool known = false;
    std::string ip;
    int port = 0;

    void get(socket_t sock, bool peer, std::string& ipOut, int& portOut)
    {
        if (!known) {
            addressOf(sock, peer, ip, port);
            known = true;
        }
        ipOut = ip;
        portOut = port;
    }
};

// What belongs to the connection rather than to one request on it: its addresses, and input
// read but not yet taken (a client may send its next request before it has read the answer).
struct ConnectionState
{
    KnownAddress remote, local;
    std::vector<char> input = std::vector<char>(4096);
    size_t begin = 0;
    size_t end = 0;
};

// The pieces of one answer (httplib writes the header block and the body apart) are kept up
// to this size and sent together, in one packet, when the answer is complete or before the
// next wait for input (a "100 Continue" must reach the client before its body is read).
constexpr std::size_t kOutputKept = 64 * 1024;

// One request's reading and writing on a connection. Counts what httplib consumes of the
// request line and headers (it reads them a byte at a time), so the limits apply to exactly
// those bytes and a body already in the buffer is not mistaken for them.
class GuardedStream final : public httplib::Stream
{
public:
    GuardedStream(socket_t sock, const HttpLimits& limits, std::chrono::milliseconds readTimeout,
                  std::chrono::milliseconds writeTimeout, ConnectionState& connection, AddressCounts& clientCounts)
        : m_sock(sock), m_connection(connection), m_limits(limits), m_readTimeout(readTimeout),
          m_writeTimeout(writeTimeout), m_headerDeadline(Clock::now() + limits.headerTime),
          m_requestDeadline(Clock::now() + limits.requestTime), m_buffer(connection.input), m_begin(connection.begin),
          m_end(connection.end), m_clientCounts(clientCounts)
    {
    }

    ~GuardedStream() override
    {
        if (m_counted)
            m_clientCounts.give(m_countedClient);
    }

    int fault() const { return m_fault; }
    bool mustClose() const { return m_fault != 0 || m_close || m_writeFailed; }
    void closeAfterAnswer() { m_close = true; }

    void expectBody(std::size_t bytes)
    {
        const auto rate = std::max<std::size_t>(m_limits.minBodyBytesPerSecond, 1);
        const auto sending = std::chrono::milliseconds(std::min<std::size_t>(bytes, 1u << 30) * 1000 / rate);
        m_requestDeadline = std::min(m_requestDeadline, Clock::now() + m_limits.bodyTime + sending);
    }

    bool countClient(const std::string& address)
    {
        if (m_counted)
            return true;
        m_counted = m_clientCounts.take(address);
        m_countedClient = address;
        return m_counted;
    }

    bool is_readable() const override { return m_begin < m_end || waitReadable() > 0; }

    bool is_writable() const override
    {
        pollfd p{m_sock, POLLOUT, 0};
        return pollRetrying(p, static_cast<int>(m_writeTimeout.count())) > 0;
    }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_fault)
            return -1;
        if (m_begin == m_end) {
            const ssize_t filled = fill();
            if (filled <= 0)
                return filled;
        }
        size_t n = std::min(size, m_end - m_begin);
        if (m_inHeaders && !countHeaderBytes(n))
            return -1;
        std::memcpy(ptr, m_buffer.data() + m_begin, n);
        m_begin += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (m_writeFailed)
            return -1;
        if (m_output.size() + size > kOutputKept && !flush())
            return -1;
        if (size > kOutputKept)
            return sendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
        m_output.append(ptr, size);
        return static_cast<ssize_t>(size);
    }

    // Sends what the answer has written so far; false when the connection cannot take it.
    bool flush()
    {
        if (m_output.empty())
            return !m_writeFailed;
        const bool sent = sendAll(m_output.data(), m_output.size());
        m_output.clear();
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        m_connection.remote.get(m_sock, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        m_connection.local.get(m_sock, false, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    static int pollRetrying(pollfd& p, int timeoutMs)
    {
        int r;
        do {
            r = ::poll(&p, 1, timeoutMs);
        } while (r < 0 && errno == EINTR);
        return r;
    }

    Clock::time_point deadline() const { return m_inHeaders ? m_headerDeadline : m_requestDeadline; }

    // Tries first without waiting: most of the time the socket takes it at once.
    bool sendAll(const char* ptr, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::send(m_sock, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                ptr += n;
                size -= static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && is_writable())
                continue;
            m_writeFailed = true;
            return false;
        }
        return true;
    }

    // > 0 readable, 0 the time is up, < 0 error.
    int waitReadable() const
    {
        const int wait = std::min(static_cast<int>(m_readTimeout.count()), millisecondsUntil(deadline()));
        pollfd p{m_sock, POLLIN, 0};
        return wait > 0 ? pollRetrying(p, wait) : 0;
    }

    ssize_t fill()
    {
        if (!flush())
            return -1;
        // What has already arrived is read without a poll first, but never past the deadline.
        if (millisecondsUntil(deadline()) == 0) {
            m_fault = 408;
            return -1;
        }
        ssize_t n = ::recv(m_sock, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const int ready = waitReadable();
            if (ready == 0)
                m_fault = 408;
            if (ready <= 0)
                return -1;
            n = ::recv(m_sock, m_buffer.data(), m_buffer.size(), 0);
        }
        if (n > 0) {
            m_begin = 0;
            m_end = static_cast<size_t>(n);
        }
        return n;
    }

    // Takes n bytes of the request line and headers (fewer when the headers end among them);
    // false when they break a limit.
    bool countHeaderBytes(size_t& n)
    {
        for (size_t i = 0; i < n; ++i) {
            const char c = m_buffer[m_begin + i];
            if (++m_headerBytes > m_limits.maxHeaderBytes) {
                m_fault = 431;
                return false;
            }
            if (c != '\n') {
                if (m_lineLength++ == 0)
                    m_lineStartsWithCr = c == '\r';
                // The request line is httplib's to judge (414 for a long URL).
                if (m_lines > 0 && m_lineLength > m_limits.maxHeaderLineBytes) {
                    m_fault = 431;
                    return false;
                }
                continue;
            }
            const bool emptyLine = m_lineLength == 1 && m_lineStartsWithCr;
            m_lineLength = 0;
            // The request line is not a header.
            if (++m_lines > m_limits.maxHeaderLines + 1) {
                m_fault = 431;
                return false;
            }
            if (emptyLine && m_lines > 1) {
                m_inHeaders = false;
                n = i + 1;
                return true;
            }
        }
        return true;
    }

    socket_t m_sock;
    ConnectionState& m_connection;
    const HttpLimits& m_limits;
    std::chrono::milliseconds m_readTimeout;
    std::chrono::milliseconds m_writeTimeout;
    Clock::time_point m_headerDeadline;
    Clock::time_point m_requestDeadline;
    std::vector<char>& m_buffer;
    size_t& m_begin;
    size_t& m_end;
    bool m_inHeaders = true;
    size_t m_headerBytes = 0;
    size_t m_lines = 0;
    size_t m_lineLength = 0;
    bool m_lineStartsWithCr = false;
    int m_fault = 0;
    bool m_close = false;
    std::string m_output;
    bool m_writeFailed = false;
    AddressCounts& m_clientCounts;
    bool m_counted = false;
    std::string m_countedClient;
};

bool isLoopback(const std::string& ip)
{
    return ip.rfind("127.", 0) == 0 || ip == "::1" || ip.rfind("::ffff:127.", 0) == 0;
}

// Answers a connection refused before anything of it is read, and closes it.
void refuseConnection(socket_t sock)
{
    static const std::string kReply = [] {
        const std::string body = R"({"status":"error","message":"连接过多，请稍后再试"})";
        return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
               "Connection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }();
    ::send(sock, kReply.data(), kReply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(sock, SHUT_WR);
    ::close(sock);
}

thread_local GuardedStream* t_current = nullptr;

} // namespace

bool AddressCounts::take(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    std::size_t& count = m_counts[address];
    if (count >= m_limit)
        return false;
    ++count;
    return true;
}

void AddressCounts::give(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_counts.find(address);
    if (found != m_counts.end() && --found->second == 0)
        m_counts.erase(found);
}

GuardedServer::GuardedServer(const HttpLimits& limits, std::string trustedProxy)
    : m_limits(limits), m_trustedProxy(std::move(trustedProxy)), m_counts(limits.maxPerAddress)
{
}

void GuardedServer::expectBody(std::size_t bytes)
{
    if (t_current)
        t_current->expectBody(bytes);
}

bool GuardedServer::countClient(const std::string& address)
{
    return !t_current || t_current->countClient(address);
}

int GuardedServer::readFault()
{
    return t_current ? t_current->fault() : 0;
}

void GuardedServer::closeAfterAnswer()
{
    if (t_current)
        t_current->closeAfterAnswer();
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    // As httplib's own loop, with the stream above: wait for the next request of a kept-alive
    // connection, in slices so that stop() is noticed.
    const auto idleLimit = std::chrono::seconds(keep_alive_timeout_sec_);
    const auto readTimeout = toDuration(read_timeout_sec_, read_timeout_usec_);
    const auto writeTimeout = toDuration(write_timeout_sec_, write_timeout_usec_);
    ConnectionState connection;
    // A direct client's connections count against its address; the trusted proxy's requests
    // are counted by the address it forwards, once their headers are read. A program on this
    // machine (a proxy not named as trusted, a load test) is not one client.
    std::string peer;
    int peerPort = 0;
    connection.remote.get(sock, true, peer, peerPort);
    const bool countConnection = peer != m_trustedProxy && !isLoopback(peer);
    if (countConnection && !m_counts.take(peer)) {
        refuseConnection(sock);
        return false;
    }
    struct Counted
    {
        AddressCounts* counts;
        const std::string& peer;
        ~Counted()
        {
            if (counts)
                counts->give(peer);
        }
    } counted{countConnection ? &m_counts : nullptr, peer};
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        const auto idleUntil = Clock::now() + idleLimit;
        bool readable = connection.begin < connection.end;
        while (!readable && svr_sock_ != INVALID_SOCKET && Clock::now() < idleUntil) {
            pollfd p{sock, POLLIN, 0};
            const int r = ::poll(&p, 1, std::min(100, std::max(1, millisecondsUntil(idleUntil))));
            if (r > 0) {
                readable = true;
                break;
            }
            if (r < 0 && errno != EINTR)
                break;
        }
        if (!readable)
            break;
        GuardedStream stream(sock, m_limits, readTimeout, writeTimeout, connection, m_counts);
        t_current = &stream;
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        t_current = nullptr;
        if (!stream.flush())
            ok = false;
        if (!ok || closed || stream.mustClose())
            break;
    }
    ::shutdown(sock, SHUT_WR);
    // Unread input would make close() reset the connection, which may throw away the answer
    // just sent (a body refused as too large is still on its way): read and drop what follows,
    // up to a few MiB and a second, so that a client still sending gets to read the answer.
    constexpr std::size_t kDrainBytes = 4u << 20;
    static thread_local char scrap[64 * 1024];
    const auto drainUntil = Clock::now() + std::chrono::seconds(1);
    for (std::size_t drained = 0; drained < kDrainBytes;) {
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, millisecondsUntil(drainUntil)) <= 0)
            break;
        const ssize_t n = ::recv(sock, scrap, sizeof scrap, 0);
        if (n <= 0)
            break;
        drained += static_cast<std::size_t>(n);
    }
    ::close(sock);
    return ok;
}

} // namespace kelvra::server
