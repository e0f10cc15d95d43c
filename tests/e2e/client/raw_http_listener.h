#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A bare HTTP/1.1 listener on 127.0.0.1 that records every request byte for byte and answers
// with whatever the responder returns (a whole raw response). An empty answer keeps the
// connection open without a reply until stop(), like a server that hangs.
class RawHttpListener
{
public:
    struct Request
    {
        std::string head; // request line and header lines, CRLF separated, without the blank line
        std::string body;
        std::string method() const { return head.substr(0, head.find(' ')); }
        std::string target() const;
        bool hasLine(const std::string& line) const;       // exact header line, e.g. "User-Agent: x"
        std::string header(const std::string& name) const; // value of the first header of that name
        std::vector<std::string> headerLines() const;      // every line after the request line, as sent
    };
    using Responder = std::function<std::string(const Request&)>;

    explicit RawHttpListener(Responder responder);
    ~RawHttpListener();
    RawHttpListener(const RawHttpListener&) = delete;
    RawHttpListener& operator=(const RawHttpListener&) = delete;

    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;
    void stop();

    // "HTTP/1.1 <status>" with Content-Length, Connection: close and the extra header lines.
    static std::string response(const std::string& body, const std::string& status = "200 OK",
                                const std::vector<std::string>& headers = {});

    // A loopback port with nothing listening on it.
    static int closedPort();

private:
    void acceptLoop();
    void serve(int fd);

    Responder m_responder;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::vector<int> m_openFds;
    std::vector<std::thread> m_workers;
};
