// The three HTTP client kinds against a loopback listener that records the raw requests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include "raw_http_listener.h"
#include "request_defaults.h"
#include "server_access.h"

namespace {

// Answers one request on 127.0.0.1 with a body of `total` bytes made as it is sent (never
// held), its length announced or not, and counts the bytes the client let it send before it
// hung up.
class StreamingSender
{
public:
    StreamingSender(qint64 total, bool announceLength)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_fd, 1);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, total, announceLength] { serve(total, announceLength); });
    }
    ~StreamingSender()
    {
        shutdown(m_fd, SHUT_RDWR); // ends a wait for a request that never came
        if (m_thread.joinable())
            m_thread.join();
        close(m_fd);
    }
    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // The body bytes sent, once the client has hung up.
    qint64 sent()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_sent;
    }

private:
    void serve(qint64 total, bool announceLength)
    {
        const int client = accept(m_fd, nullptr, nullptr);
        if (client < 0)
            return;
        std::string head;
        char c = 0;
        while (head.find("\r\n\r\n") == std::string::npos && recv(client, &c, 1, 0) == 1)
            head.push_back(c);
        std::string reply = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        if (announceLength)
            reply += "Content-Length: " + std::to_string(total) + "\r\n";
        reply += "\r\n";
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        const std::string chunk(64 * 1024, '7');
        while (m_sent < total) {
            const ssize_t n = send(client, chunk.data(), size_t(std::min<qint64>(qint64(chunk.size()), total - m_sent)),
                                   MSG_NOSIGNAL);
            if (n <= 0)
                break;
            m_sent += n;
        }
        close(client);
    }

    int m_fd = -1;
    int m_port = 0;
    qint64 m_sent = 0;
    std::thread m_thread;
};

QString qurl(const RawHttpListener& l, const std::string& path)
{
    return QString::fromStdString(l.url(path));
}

// Every header line each kind sends, exactly: what its list names, plus Host and, for a POST,
// the body's length and type; nothing that libcurl would add on its own.
TEST(HttpClient, EachKindSendsExactlyItsHeaders)
{
    RawHttpListener listener([](const auto&) { return RawHttpListener::response("{}"); });
    CookieStore store;
    HttpClient(HttpClient::Kind::Window, &store).get(qurl(listener, "/window"));
    HttpClient(HttpClient::Kind::Window, &store).post(qurl(listener, "/window-post"), {{"op", "3"}});
    HttpClient(HttpClient::Kind::Fetch, &store).get(qurl(listener, "/fetch"));
    HttpClient(HttpClient::Kind::Download).get(qurl(listener, "/download"));

    const std::string host = "Host: " + listener.url("").substr(std::string("http://").size());
    const std::string windowAccept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    const std::string windowAgent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)";
    const std::map<std::string, std::multiset<std::string>> expected{
        {"GET /window HTTP/1.1", {host, windowAccept, windowAgent}},
        {"POST /window-post HTTP/1.1",
         {host, windowAccept, windowAgent, "Content-Length: 4", "Content-Type: application/x-www-form-urlencoded"}},
        {"GET /fetch HTTP/1.1",
         {host, "Accept-Encoding: deflate", "Accept-Language: zh-CN,en,*",
          "Content-Type: application/x-www-form-urlencoded", "User-Agent: Mozilla/5.0"}},
        {"GET /download HTTP/1.1", {host, "Accept: */*"}},
    };

    const auto requests = listener.requests();
    ASSERT_EQ(requests.size(), expected.size());
    for (const auto& r : requests) {
        const std::string requestLine = r.head.substr(0, r.head.find("\r\n"));
        const auto lines = r.headerLines();
        const std::multiset<std::string> sent(lines.begin(), lines.end());
        ASSERT_TRUE(expected.count(requestLine)) << r.head;
        EXPECT_EQ(sent, expected.at(requestLine)) << r.head;
    }
}

TEST(HttpClient, PostSendsFieldsInOrderAsForm)
{
    RawHttpListener listener([](const auto&) { return RawHttpListener::response("{\"status\":\"ok\"}"); });
    CookieStore store;
    HttpClient client(HttpClient::Kind::Window, &store);
    const QString cipherText = TMyFun::encryptforMd5ToBase64(QStringLiteral("密码 123"), ClientSettings().contentKey);
    const FormFields fields{{"user", "张 三"}, {"password", cipherText}, {"pt", "pcPro"}};
    EXPECT_EQ(client.postText(qurl(listener, "/User/userlogin/"), fields), QStringLiteral("{\"status\":\"ok\"}"));

    const auto requests = listener.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method(), "POST");
    EXPECT_EQ(requests[0].target(), "/User/userlogin/");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, encodeForm(fields).toStdString());
    EXPECT_EQ(requests[0].body.substr(0, 26), "user=%E5%BC%A0+%E4%B8%89&p");
}

TEST(HttpClient, CookieTravelsWithinOneStoreOnly)
{
    RawHttpListener listener([](const RawHttpListener::Request& r) {
        if (r.target() == "/login")
            return RawHttpListener::response("{}", "200 OK", {"Set-Cookie: KELVRA_SESSION=abc123; Path=/; HttpOnly"});
        return RawHttpListener::response("{}");
    });
    CookieStore store;
    CookieStore otherStore;
    HttpClient(HttpClient::Kind::Window, &store).get(qurl(listener, "/login"));
    HttpClient(HttpClient::Kind::Fetch, &store).get(qurl(listener, "/same-store"));
    HttpClient(HttpClient::Kind::Window, &otherStore).get(qurl(listener, "/other-store"));
    HttpClient(HttpClient::Kind::Download, &store).get(qurl(listener, "/download"));
    {
        TDM1 dataModule; // a client without an explicit store joins the data module's
        HttpClient(HttpClient::Kind::Window).get(qurl(listener, "/login"));
        HttpClient(HttpClient::Kind::Fetch).get(qurl(listener, "/data-module"));
    }
    EXPECT_EQ(TDM1::instance(), nullptr);
    HttpClient(HttpClient::Kind::Window).get(qurl(listener, "/no-module"));

    std::map<std::string, std::string> cookieOf;
    for (const auto& r : listener.requests())
        cookieOf[r.target()] = r.header("Cookie");
    EXPECT_EQ(cookieOf["/same-store"], "KELVRA_SESSION=abc123");
    EXPECT_EQ(cookieOf["/data-module"], "KELVRA_SESSION=abc123");
    EXPECT_EQ(cookieOf["/other-store"], "");
    EXPECT_EQ(cookieOf["/download"], "");
    EXPECT_EQ(cookieOf["/no-module"], "");
}

TEST(HttpClient, BodiesAreNotDecompressed)
{
    const std::string raw("\x78\x9c not really deflate \x00\xff", 24);
    RawHttpListener listener(
        [&](const auto&) { return RawHttpListener::response(raw, "200 OK", {"Content-Encoding: deflate"}); });
    EXPECT_EQ(HttpClient(HttpClient::Kind::Fetch, nullptr).get(qurl(listener, "/")).toStdString(), raw);
}

TEST(HttpClient, FailuresRaise)
{
    RawHttpListener listener([](const RawHttpListener::Request& r) {
        if (r.target() == "/missing")
            return RawHttpListener::response("<html>not found</html>", "404 Not Found");
        if (r.target() == "/broken")
            return RawHttpListener::response("{}", "500 Internal Server Error");
        return std::string(); // hang
    });
    HttpClient client(HttpClient::Kind::Window, nullptr);
    EXPECT_THROW(client.get(qurl(listener, "/missing")), HttpError);
    EXPECT_THROW(client.post(qurl(listener, "/broken"), {{"op", "3"}}), HttpError);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(RawHttpListener::closedPort());
    EXPECT_THROW(client.get(closed), HttpError);
    EXPECT_THROW(client.get(QStringLiteral("file:///etc/hostname")), HttpError);

    // A server that accepts and never answers: the read time-out ends the request.
    client.setReadTimeout(1000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(client.get(qurl(listener, "/hang")), HttpError);
    EXPECT_LT(clock.elapsed(), 8000);
}

// The read time-out counts from the last byte that moved, the request's own included: a POST
// answered well past the limit fails (the bytes of its body once kept a silent server alive
// for seconds more), one answered within the limit succeeds.
TEST(HttpClient, ReadTimeOutCountsFromTheLastByte)
{
    RawHttpListener listener([](const RawHttpListener::Request& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(r.target() == "/late" ? 4000 : 300));
        return RawHttpListener::response(R"({"message":"ok"})");
    });
    HttpClient client(HttpClient::Kind::Window, nullptr);
    client.setReadTimeout(1000);
    const FormFields fields{{"op", "3"}, {"data", QString(2000, QLatin1Char('7'))}};
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(client.post(qurl(listener, "/late"), fields), HttpError);
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_EQ(client.post(qurl(listener, "/soon"), fields), QByteArray(R"({"message":"ok"})"));
}

// Runs a tool quietly; its exit code, or -1 when it did not run.
int runQuietly(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

// An https server whose certificate no authority signed: the client refuses it, while the same
// server answers a client that is given that certificate as its authority.
TEST(HttpClient, HttpsCertificateIsVerified)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    ASSERT_EQ(runQuietly(QStringLiteral("openssl"),
                         {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                          "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert}),
              0);
    const int port = RawHttpListener::closedPort();
    QProcess tls;
    tls.setProcessChannelMode(QProcess::MergedChannels);
    tls.start(QStringLiteral("openssl"), {"s_server", "-quiet", "-www", "-accept",
                                          QStringLiteral("127.0.0.1:%1").arg(port), "-cert", cert, "-key", key});
    ASSERT_TRUE(tls.waitForStarted());
    const QString url = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    // The server is up and answers a client that trusts its certificate.
    QElapsedTimer clock;
    clock.start();
    bool trusted = false;
    while (!trusted && clock.elapsed() < 10000) {
        trusted = runQuietly(QStringLiteral("curl"), {"-sf", "-o", "/dev/null", "--cacert", cert, url}) == 0;
        if (!trusted)
            QThread::msleep(100);
    }
    ASSERT_TRUE(trusted) << "the test's TLS server did not answer";

    HttpClient client(HttpClient::Kind::Window, nullptr);
    try {
        client.get(url);
        ADD_FAILURE() << "a certificate no authority signed was accepted";
    } catch (const HttpError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("certificate"), 0, Qt::CaseInsensitive), -1)
            << e.what();
    }
    tls.kill();
    tls.waitForFinished();
}

// An answer longer than its request can return is cut off once it passes the bound (at once
// when its length is announced), never read whole.
TEST(HttpClient, AnswerPastItsBoundIsCutOff)
{
    constexpr qint64 kHundredMB = 100 * 1000 * 1000;
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "length announced" : "length not announced");
        StreamingSender sender(kHundredMB, announced);
        HttpClient client(HttpClient::Kind::Window); // the default bound: a text answer's
        EXPECT_THROW(client.get(sender.url("/")), HttpError);
        // What the client took, plus what the sockets' buffers hold.
        EXPECT_LT(sender.sent(), request_defaults::kMaxTextAnswerBytes + 16 * request_defaults::kMiB);
    }
    StreamingSender fits(1000, false);
    HttpClient client(HttpClient::Kind::Fetch);
    client.setMaxAnswerBytes(1000);
    EXPECT_EQ(client.get(fits.url("/")).size(), 1000);
}

// The card archive goes to disk as it arrives; past its bound nothing is left.
TEST(DownLoadFile, ArchivePastItsBoundLeavesNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("52PokerCPT.zip"));
    StreamingSender sender(300 * 1000 * 1000, false);
    EXPECT_FALSE(TMyFun::DownLoadFile(sender.url("/static/pk/card/52PokerCPT.zip"), target));
    EXPECT_LT(sender.sent(), request_defaults::kCardArchive.downloadBytes + 16 * request_defaults::kMiB);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(DownLoadFile, SavesWholeBodyOrNothing)
{
    std::string archive;
    for (int i = 0; i < 200000; ++i)
        archive.push_back(static_cast<char>(i * 7));
    RawHttpListener listener([&](const RawHttpListener::Request& r) {
        if (r.target() == "/static/pk/card/52PokerCPT.zip")
            return RawHttpListener::response(archive, "200 OK", {"Set-Cookie: tracker=1; Path=/"});
        if (r.target() == "/with-cookie")
            return RawHttpListener::response("{}");
        return RawHttpListener::response("gone", "404 Not Found");
    });
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("52PokerCPT.zip"));

    // The data module's store holds a cookie; the download client must not send it.
    TDM1 dataModule;
    HttpClient(HttpClient::Kind::Fetch).get(qurl(listener, "/static/pk/card/52PokerCPT.zip"));
    ASSERT_TRUE(TMyFun::DownLoadFile(qurl(listener, "/static/pk/card/52PokerCPT.zip"), target));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), archive);
    saved.close();

    // Failures leave the earlier file as it was and no partial file beside it.
    EXPECT_FALSE(TMyFun::DownLoadFile(qurl(listener, "/nothing-here"), target));
    EXPECT_FALSE(
        TMyFun::DownLoadFile(QStringLiteral("http://127.0.0.1:%1/x.zip").arg(RawHttpListener::closedPort()), target));
    EXPECT_EQ(QFileInfo(target).size(), static_cast<qint64>(archive.size()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"52PokerCPT.zip"});
    const QString fresh = dir.filePath(QStringLiteral("other.zip"));
    EXPECT_FALSE(TMyFun::DownLoadFile(qurl(listener, "/nothing-here"), fresh));
    EXPECT_FALSE(QFile::exists(fresh));
    // A target that cannot be written is not even asked for.
    EXPECT_FALSE(TMyFun::DownLoadFile(qurl(listener, "/static/pk/card/52PokerCPT.zip"),
                                      dir.filePath(QStringLiteral("no/such/folder/x.zip"))));

    HttpClient(HttpClient::Kind::Fetch).get(qurl(listener, "/with-cookie"));
    const auto requests = listener.requests();
    ASSERT_EQ(requests.size(), 5u);
    for (size_t i = 1; i + 1 < requests.size(); ++i)
        EXPECT_EQ(requests[i].header("Cookie"), "") << requests[i].head;
    EXPECT_EQ(requests.back().header("Cookie"), "tracker=1");
}

} // namespace
