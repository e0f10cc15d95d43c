// What a hostile or broken client can make the server do over raw sockets: keep workers,
// fill memory with headers, wait for bodies that never come, send answers too large.
#include "platform_api.h"

#include "data_cipher.h"

#include <QUrl>

#include <atomic>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// One TCP connection to the server, written and read as bytes.
class RawConnection
{
public:
    explicit RawConnection(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    // False once the server has closed the connection.
    bool send(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Everything the server sends until it closes the connection or waits longer than wait.
    std::string receive(std::chrono::milliseconds wait)
    {
        std::string got;
        char buffer[4096];
        while (true) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0)
                return got;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                m_closed = true;
                return got;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
    }
    // Whether the server has closed the connection, without waiting.
    bool closedByServer()
    {
        receive(0ms);
        return m_closed;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
};

std::string statusLine(const std::string& reply)
{
    return reply.substr(0, reply.find("\r\n"));
}

class HttpLimitsTest : public ServerTest
{
protected:
    void SetUp() override { startServer({"--memorise-ms", "1000", "--recall-ms", "5000"}); }
    int port() const { return QUrl(m_server.baseUrl()).port(); }
};

TEST_F(HttpLimitsTest, OversizedHeaderSectionsAreRefusedWithoutReadingThemWhole)
{
    struct Case
    {
        const char* what;
        std::string headers;
    };
    std::string manyLines, longLines;
    for (int i = 0; i < 150; ++i)
        manyLines += "X-Line-" + std::to_string(i) + ": a\r\n";
    for (int i = 0; i < 10; ++i)
        longLines += "X-Long-" + std::to_string(i) + ": " + std::string(8000, 'a') + "\r\n";
    const Case cases[] = {
        {"150 header lines", manyLines},
        {"80 kB of headers", longLines},
        {"one header line of 20 kB", "X-One: " + std::string(20000, 'a') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(port());
        ASSERT_TRUE(connection.connected());
        connection.send("GET /news HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n");
        const std::string reply = connection.receive(5s);
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 431 Request Header Fields Too Large") << reply.substr(0, 200);
        EXPECT_NE(reply.find("请求头过大"), std::string::npos);
    }

    // Header lines without end: the server stops reading long before 32 MB have gone.
    RawConnection flood(port());
    ASSERT_TRUE(flood.connected());
    ASSERT_TRUE(flood.send("GET /news HTTP/1.1\r\n"));
    const std::string chunk = [] {
        std::string lines;
        for (int i = 0; i < 1000; ++i)
            lines += "X-Flood: " + std::string(54, 'a') + "\r\n";
        return lines;
    }();
    size_t sent = 0;
    while (sent < (32u << 20) && flood.send(chunk))
        sent += chunk.size();
    EXPECT_LT(sent, 32u << 20);

    // The server still answers others.
    PlatformApi alice(m_server);
    EXPECT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
}

TEST_F(HttpLimitsTest, SlowClientsLoseTheirWorkersAndOthersAreStillAnswered)
{
    // More trickling connections than the server has workers, each sending a header byte a
    // second for longer than any request may take to arrive.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 80; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port()));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("GET /news HTTP/1.1\r\nHost: x\r\nX-Slow: ");
    }
    std::atomic<int> status{0};
    std::thread player([this, &status] {
        std::this_thread::sleep_for(1s);
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(15);
        if (const auto result = client.Get("/news"))
            status = result->status;
    });
    const auto end = std::chrono::steady_clock::now() + 16s;
    size_t open = slow.size();
    while (std::chrono::steady_clock::now() < end && open > 0) {
        std::this_thread::sleep_for(1s);
        open = 0;
        for (auto& connection : slow)
            if (!connection->closedByServer() && connection->send("a"))
                ++open;
    }
    player.join();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(open, 0u) << "connections still held";
}

// Bodies sent a byte every few seconds, from more connections than the server has workers,
// all from one client behind the trusted proxy: that client gets its share of the workers,
// each only for as long as its body may take at the least rate, and other players are answered.
TEST(BodyTrickling, TrickledBodiesLoseTheirWorkersAndOthersAreStillAnswered)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--trusted-proxy", "127.0.0.1"}));
    ASSERT_TRUE(server.addUser("carol", "secret123"));
    const int port = QUrl(server.baseUrl()).port();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("POST /User/userlogin/ HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 203.0.113.9\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nu");
    }
    std::atomic<bool> answered{false};
    std::thread player([&server, &answered] {
        PlatformApi carol(server);
        carol.setDefaultHeaders({{"X-Forwarded-For", "198.51.100.7"}});
        answered = carol.login("carol", "secret123").value("message", "") == "登录成功";
    });
    const auto end = std::chrono::steady_clock::now() + 16s;
    size_t open = slow.size();
    while (std::chrono::steady_clock::now() < end && open > 0) {
        std::this_thread::sleep_for(4s);
        open = 0;
        for (auto& connection : slow)
            if (!connection->closedByServer() && connection->send("a"))
                ++open;
    }
    player.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(open, 0u) << "connections still held";
}

TEST_F(HttpLimitsTest, BodiesNeedALengthWithinTheLimit)
{
    struct Case
    {
        const char* what;
        std::string request;
        std::string status;
        std::string message;
    };
    const Case cases[] = {
        {"no length", "POST /User/userlogin/ HTTP/1.1\r\nHost: x\r\n\r\nuser=a", "411", "请求缺少数据长度"},
        {"length not a number", "POST /User/userlogin/ HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", "400",
         "请求格式错误"},
        {"length over 1 MiB", "POST /User/userlogin/ HTTP/1.1\r\nHost: x\r\nContent-Length: 1048577\r\n\r\nuser=a",
         "413", "请求数据过大"},
        {"URL over 8 kB", "GET /news?" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", "414",
         "请求地址过长"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(port());
        ASSERT_TRUE(connection.connected());
        connection.send(c.request);
        // Answered at once, not after the server's read time-out.
        const std::string reply = connection.receive(3s);
        EXPECT_EQ(statusLine(reply).substr(0, 12), "HTTP/1.1 " + c.status) << reply.substr(0, 200);
        EXPECT_NE(reply.find(c.message), std::string::npos) << reply;
    }
}

// No route reads more than a handful of fields: a form of many is refused before any of it
// is decoded, whatever fields it also holds, and the server goes on answering.
TEST_F(HttpLimitsTest, FormsOfManyFieldsAreRefused)
{
    const std::string login = "user=alice&password=" + kelvra::cipher::encipher("secret123", kContentKey);
    std::string flood;
    for (int i = 0; i < 262144; ++i)
        flood += "a&";
    std::string junk;
    for (int i = 0; i < 20; ++i)
        junk += "&x" + std::to_string(i) + "=1";
    for (const std::string& body : {flood, login + junk}) {
        SCOPED_TRACE(body.size());
        httplib::Client client("127.0.0.1", port());
        const auto result = client.Post("/User/userlogin/", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
        EXPECT_EQ(nlohmann::json::parse(result->body).value("message", ""), "请求格式错误");
    }
    PlatformApi alice(m_server);
    EXPECT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
}

// A client that asks before sending its body gets the go-ahead at once (the server writes
// an answer's pieces together, but never keeps them while it waits for input).
TEST_F(HttpLimitsTest, ClientsWaitingForContinueGetItBeforeSendingTheirBody)
{
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
    const std::string body = "user=nobody&password=x";
    connection.send("POST /User/userlogin/ HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n");
    const std::string interim = connection.receive(1s);
    EXPECT_EQ(statusLine(interim), "HTTP/1.1 100 Continue") << interim;
    connection.send(body);
    const std::string reply = connection.receive(1s);
    EXPECT_EQ(statusLine(reply), "HTTP/1.1 200 OK") << reply;
    EXPECT_NE(reply.find("\"status\""), std::string::npos) << reply;
}

// Requests a client sends before reading the answers (HTTP/1.1 pipelining) are all answered,
// in order, also when they arrive in one packet with a body between them.
TEST_F(HttpLimitsTest, RequestsSentTogetherAreEachAnswered)
{
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
    const std::string body = "user=nobody&password=x";
    connection.send("GET /no/such/page/one HTTP/1.1\r\nHost: x\r\n\r\n"
                    "POST /User/userlogin/ HTTP/1.1\r\nHost: x\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body +
                    "GET /no/such/page/two HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string replies = connection.receive(1s);
    const auto first = replies.find("HTTP/1.1 404");
    const auto second = replies.find("HTTP/1.1 200", first);
    const auto third = replies.find("HTTP/1.1 404", second);
    EXPECT_NE(first, std::string::npos) << replies;
    EXPECT_NE(second, std::string::npos) << replies;
    EXPECT_NE(third, std::string::npos) << replies;
}

TEST_F(HttpLimitsTest, TheAnswerToTheLargestNumbersChallengeIsAccepted)
{
    PlatformApi alice(m_server), bob(m_server);
    ASSERT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
    ASSERT_EQ(bob.login("bob", "secret123").value("status", ""), "ok");
    const auto initiated = alice.get("/NumPk/pk/op/1/num/4000");
    const std::string content = alice.content(initiated);
    ASSERT_EQ(splitItems(content).size(), 4000u);
    ASSERT_EQ(alice.get("/NumPk/pk/op/2").value("status", ""), "ok");
    const auto sent = alice.submit(content);
    EXPECT_EQ(sent.value("pkcore", ""), "4000") << sent.dump();

    const std::string dzid = sent.value("dzid", "");
    ASSERT_EQ(bob.get("/NumPk/pk/op/11/id/" + dzid).value("status", ""), "ok");
    ASSERT_EQ(bob.get("/NumPk/pk/op/2").value("status", ""), "ok");
    const auto done = bob.submit(content);
    EXPECT_EQ(done.value("status", ""), "ok") << done.dump();
    EXPECT_EQ(bob.get("/All/pk/op/91/id/" + dzid).value("status", ""), "ok") << "completed";

    // Beyond the documented 1 MiB the body is refused.
    const auto tooLarge = alice.post("/NumPk/pk/", {{"op", "3"}, {"data", std::string(1100000, 'a')}});
    EXPECT_EQ(alice.lastStatus(), 413);
    EXPECT_EQ(tooLarge.value("message", ""), "请求数据过大");
}

// A request the server cannot read, or whose end it cannot tell for sure, is answered once and
// its connection closed: what follows it on the connection (here a request that would start a
// duel) is never read as a request of its own. Behind a proxy that reuses its connections to
// the server, reading on would run requests hidden by one client in another's stream.
TEST_F(HttpLimitsTest, NothingAfterAnUnreadableRequestIsRunAsARequest)
{
    PlatformApi alice(m_server);
    ASSERT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
    const std::string hidden =
        "GET /NumPk/pk/op/1/num/40 HTTP/1.1\r\nHost: x\r\nCookie: " + alice.cookie() + "\r\n\r\n";
    const std::string length = std::to_string(hidden.size());
    struct Case
    {
        const char* what;
        std::string request;
    };
    const Case cases[] = {
        {"unknown method", "BREW / HTTP/1.1\r\n" + hidden},
        {"unknown HTTP version", "GET /news HTTP/7.2\r\n" + hidden},
        {"blanks in the target", "GET /news and more HTTP/1.1\r\n" + hidden},
        {"a body on GET", "GET /news HTTP/1.1\r\nHost: x\r\nContent-Length: " + length + "\r\n\r\n" + hidden},
        {"two lengths", "POST /User/userlogin/ HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: " + length +
                            "\r\n\r\n" + hidden},
        {"a length beside chunks", "POST /User/userlogin/ HTTP/1.1\r\nHost: x\r\nContent-Length: " + length +
                                       "\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(port());
        ASSERT_TRUE(connection.connected());
        connection.send(c.request);
        const std::string replies = connection.receive(5s);
        EXPECT_EQ(statusLine(replies), "HTTP/1.1 400 Bad Request") << replies;
        EXPECT_EQ(replies.find("HTTP/1.1", 1), std::string::npos) << "a second answer: " << replies;
        EXPECT_NE(replies.find("Connection: close"), std::string::npos) << replies;
        EXPECT_TRUE(connection.closedByServer());
    }
    EXPECT_EQ(alice.get("/NumPk/pk/op/2").value("message", ""), "没有进行中的挑战，请先发起或接受挑战")
        << "the hidden request started a duel";
}

} // namespace
