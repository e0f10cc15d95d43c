#include "raw_http_listener.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int bindLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

// Takes the text between the first and second space of the request line, so "GET /a?b HTTP/1.1"
// gives "/a?b".
std::string RawHttpListener::Request::target() const
{
    const size_t a = head.find(' ');
    const size_t b = head.find(' ', a + 1);
    return head.substr(a + 1, b - a - 1);
}

bool RawHttpListener::Request::hasLine(const std::string& line) const
{
    // Wrapping both sides in CRLF makes only whole lines match, so "Host: a" does not match a line
    // "Host: ab". The request line can match too.
    return ("\r\n" + head + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos;
}

std::string RawHttpListener::Request::header(const std::string& name) const
{
    // Starts after the request line, so the request line is never read as a header.
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos) {
        const size_t start = pos + 2;
        pos = head.find("\r\n", start);
        const std::string line = head.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        const size_t colon = line.find(':');
        // Matches only when the colon sits exactly at the name's length, so "Content-Length" does
        // not match "Content-Length-X: 1". The name is compared without regard to case, and
        // leading spaces of the value are skipped.
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
            const size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return {};
}

std::vector<std::string> RawHttpListener::Request::headerLines() const
{
    std::vector<std::string> lines;
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos) {
        const size_t start = pos + 2;
        pos = head.find("\r\n", start);
        lines.push_back(head.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
    }
    return lines;
}

RawHttpListener::RawHttpListener(Responder responder) : m_responder(std::move(responder))
{
    m_listenFd = bindLoopback(m_port);
    if (::listen(m_listenFd, 16) != 0)
        throw std::runtime_error("listen failed");
    m_acceptThread = std::thread(&RawHttpListener::acceptLoop, this);
}

RawHttpListener::~RawHttpListener()
{
    stop();
}

std::string RawHttpListener::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<RawHttpListener::Request> RawHttpListener::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void RawHttpListener::stop()
{
    // exchange lets the body run once, so the destructor's call after an explicit stop() returns
    // here.
    if (m_stopping.exchange(true))
        return;
    ::shutdown(m_listenFd, SHUT_RDWR); // wakes accept()
    // The accept thread is joined before the worker list is taken, so no worker can be added after
    // the swap.
    m_acceptThread.join();
    ::close(m_listenFd);
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR); // ends hanging connections
        workers.swap(m_workers);
    }
    for (auto& t : workers)
        t.join();
}

std::string RawHttpListener::response(const std::string& body, const std::string& status,
                                      const std::vector<std::string>& headers)
{
    std::string out =
        "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
    for (const auto& h : headers)
        out += h + "\r\n";
    return out + "\r\n" + body;
}

int RawHttpListener::closedPort()
{
    int port = 0;
    ::close(bindLoopback(port)); // bound, never listened: connections are refused
    return port;
}

void RawHttpListener::acceptLoop()
{
    for (;;) {
        // accept fails once the listening socket is shut down. With m_stopping set the loop ends;
        // other failures are retried.
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (m_stopping)
                return;
            continue;
        }
        std::lock_guard lock(m_mutex);
        m_openFds.push_back(fd);
        m_workers.emplace_back(&RawHttpListener::serve, this, fd);
    }
}

void RawHttpListener::serve(int fd)
{
    std::string data;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    for (;;) {
        // Stops once the head, the 4-byte blank line and the body have arrived. For example, a
        // head ending at offset 100 with Content-Length 10 needs 114 bytes.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
        // The head is parsed once, on the read that first completes the blank line.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            Request probe{data.substr(0, headEnd), {}};
            const std::string length = probe.header("Content-Length");
            wanted = length.empty() ? 0 : std::stoul(length);
        }
    }
    if (headEnd != std::string::npos) {
        // Bytes beyond Content-Length are dropped, and if the peer closed early the body is
        // shorter.
        Request request{data.substr(0, headEnd), data.substr(headEnd + 4, wanted)};
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the responder runs, so a test sees the request even when the answer
            // hangs.
            m_requests.push_back(request);
        }
        const std::string answer = m_responder(request);
        if (answer.empty()) {
            // Hang: wait until the client gives up or stop() shuts the socket.
            while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        } else {
            size_t sent = 0;
            while (sent < answer.size()) {
                // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and a failed send ends
                // the write.
                const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
        }
    }
    std::lock_guard lock(m_mutex);
    // The descriptor leaves m_openFds under the mutex before it is closed, so stop() never shuts a
    // number already closed here.
    m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
    ::close(fd);
}
