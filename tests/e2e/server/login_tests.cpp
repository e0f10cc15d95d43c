/*
 * Tests logging in from outside the server, mostly with the LoginTest fixture of alice, bob and
 * carol. They cover the session cookie's form, that only a digest of its token reaches the
 * database files, refusals of bad forms, and a JSON 413 error for an oversized body. They also
 * show the content cipher matches openssl's AES-128-ECB, and that adduser keeps salted hashes and
 * enforces its rules. Further tests cover the --demo accounts and back-off after repeated failures
 * per name and per address. A trusted proxy's forwarded address and protocol count only when
 * --trusted-proxy names the caller. Tests needing other flags start their own ServerProcess.
 */
#include "platform_api.h"
#include "test_database.h"

#include "data_cipher.h"

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include <sqlite3.h>

namespace {

// Every test gets a server already holding alice, bob and carol.
class LoginTest : public ServerTest
{
protected:
    void SetUp() override { startServer(); }

    struct StoredCredentials
    {
        // Raw bytes, not hex, so the size checks below count bytes: 16 for the salt, 32 for the
        // hash.
        std::string salt; // bytes
        std::string hash; // bytes
        int iterations = 0;
    };
    // What the database keeps of every account, read as another program would.
    std::vector<StoredCredentials> storedCredentials() const
    {
        std::vector<StoredCredentials> users;
        // Under PostgreSQL the bytea columns are hex-encoded by the query so they come back as
        // text. The output is read as three consecutive lines per row, in column order.
        if (TestDatabase::postgres()) {
            std::istringstream rows(TestDatabase::queryText(
                m_server.databasePath().toStdString(),
                "SELECT encode(pw_salt, 'hex'), encode(pw_hash, 'hex'), pw_iterations FROM users"));
            // Turns each hex pair into one byte, so "0aff" gives the two bytes 0x0a and 0xff. A
            // lone trailing digit is skipped because the loop needs i + 1 < size.
            const auto bytes = [](const std::string& hex) {
                std::string out;
                for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
                return out;
            };
            // Stops at the first row that lacks any of its three lines.
            for (std::string salt, hash, iterations;
                 std::getline(rows, salt) && std::getline(rows, hash) && std::getline(rows, iterations);)
                users.push_back({bytes(salt), bytes(hash), std::stoi(iterations)});
            return users;
        }
        sqlite3* db = nullptr;
        // EXPECT rather than ASSERT because googletest's ASSERT can only be used in functions
        // returning void. A failure is recorded and the function carries on.
        EXPECT_EQ(sqlite3_open_v2(m_server.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT pw_salt, pw_hash, pw_iterations FROM users", -1, &st, nullptr),
                  SQLITE_OK);
        // The blob is copied with its stored length from sqlite3_column_bytes, so salt or hash
        // bytes equal to zero do not cut it short.
        const auto bytes = [st](int column) {
            return std::string(static_cast<const char*>(sqlite3_column_blob(st, column)),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
        };
        // One entry per stored account, in the order SQLite returns rows.
        while (sqlite3_step(st) == SQLITE_ROW)
            users.push_back({bytes(0), bytes(1), sqlite3_column_int(st, 2)});
        sqlite3_finalize(st);
        sqlite3_close(db);
        return users;
    }
};

TEST_F(LoginTest, AcceptedLoginSetsAnHttpOnlySessionCookie)
{
    PlatformApi api(m_server);
    // Filled by loginRaw with every header of the reply.
    httplib::Headers headers;
    const auto reply = api.loginRaw(
        {{"user", "alice"}, {"password", kelvra::cipher::encipher("secret123", kContentKey)}, {"pt", "pcPro"}},
        &headers);
    EXPECT_EQ(reply.value("status", ""), "ok");
    EXPECT_EQ(reply.value("message", ""), "登录成功");

    const auto cookie = headers.find("Set-Cookie");
    ASSERT_NE(cookie, headers.end());
    // The cookie must be named first, carry a value of at least 32 lowercase hex digits, and be
    // followed by a semicolon and the attributes.
    EXPECT_TRUE(std::regex_search(cookie->second, std::regex("^KELVRA_SESSION=[0-9a-f]{32,};")));
    EXPECT_NE(cookie->second.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie->second.find("Path=/"), std::string::npos);

    // The cookie is what later requests are recognised by.
    EXPECT_EQ(api.get("/NumPk/pk/op/90/qytype/1/page/1").value("status", ""), "ok");

    // The database keeps only a digest of the token: a copy of the file opens no session.
    const std::string token = api.cookie().substr(api.cookie().find('=') + 1);
    // Searches both the main database file and its -wal file for the token text. A missing -wal
    // file reads as empty and passes.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        std::ifstream file((m_server.databasePath() + suffix).toStdString(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(bytes.find(token), std::string::npos);
    }
}

TEST_F(LoginTest, RefusedLoginsGiveAMessageAndNoSession)
{
    // Kept correct so the unknown-user and missing-user cases differ from a good login in one
    // field only.
    const std::string good = kelvra::cipher::encipher("secret123", kContentKey);
    const struct
    {
        const char* what;
        httplib::Params form;
    } cases[] = {
        {"wrong password", {{"user", "alice"}, {"password", kelvra::cipher::encipher("secret124", kContentKey)}}},
        {"unknown user", {{"user", "mallory"}, {"password", good}}},
        {"password under another key", {{"user", "alice"}, {"password", kelvra::cipher::encipher("secret123", "x")}}},
        {"password not enciphered", {{"user", "alice"}, {"password", "secret123"}}},
        {"password not Base64 of whole blocks", {{"user", "alice"}, {"password", "QUJD"}}},
        {"missing password", {{"user", "alice"}, {"pt", "pcPro"}}},
        {"missing user", {{"password", good}, {"pt", "pcPro"}}},
        {"empty form", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh PlatformApi per case, so no cookie from an earlier case can carry over.
        PlatformApi api(m_server);
        httplib::Headers headers;
        const auto reply = api.loginRaw(c.form, &headers);
        // Refusals still use HTTP 200; only the JSON tells of the failure.
        EXPECT_EQ(api.lastStatus(), 200);
        // The default "ok" makes a reply without a status fail this check.
        EXPECT_NE(reply.value("status", "ok"), "ok");
        EXPECT_FALSE(reply.value("message", "").empty());
        EXPECT_EQ(headers.count("Set-Cookie"), 0u);
        // With no cookie stored, the protected table request must get the not-logged-in message,
        // showing no session came of the attempt.
        EXPECT_EQ(api.get("/NumPk/pk/op/90/qytype/1/page/1").value("message", ""), "没有登录或登录已过期");
    }
}

TEST_F(LoginTest, OversizedBodyIsRefusedWithAJsonError)
{
    PlatformApi api(m_server);
    // A password field of 2 MiB, well past what the server takes in one request.
    const auto reply = api.loginRaw({{"user", "alice"}, {"password", std::string(2 * 1024 * 1024, 'A')}});
    EXPECT_EQ(api.lastStatus(), 413);
    EXPECT_EQ(reply.value("status", ""), "error");
    EXPECT_FALSE(reply.value("message", "").empty());
    // The server is still there.
    EXPECT_EQ(api.login("alice", "secret123").value("status", ""), "ok");
}

// The data cipher is plain AES-128-ECB: a password enciphered by the openssl command line
// logs in like one from the client.
TEST_F(LoginTest, PasswordEncipheredByTheOpensslCommandLineIsAccepted)
{
    // Builds the -K argument from the first 16 characters of the MD5 hex string of the content
    // key. Each character is printed as its byte in two hex digits, so 'a' becomes "61", giving a
    // 32-digit key for AES-128.
    const std::string keyHex = [] {
        std::string hex;
        char byte[3];
        for (char c : kelvra::cipher::md5Hex(kContentKey).substr(0, 16)) {
            std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
            hex += byte;
        }
        return hex;
    }();
    // printf '%s' adds no newline, so only the password's nine bytes are enciphered. -a -A gives
    // Base64 on a single line.
    const std::string command = "printf '%s' 'secret123' | openssl enc -aes-128-ecb -K " + keyHex + " -a -A";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string enciphered;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        enciphered += buffer;
    // A nonzero status from pclose means the openssl command failed, and the test stops there.
    ASSERT_EQ(pclose(pipe), 0);
    // Strips the line ending openssl appends after the Base64 text.
    while (!enciphered.empty() && (enciphered.back() == '\n' || enciphered.back() == '\r'))
        enciphered.pop_back();
    // Compared with the client cipher first, so a mismatch points at the cipher rather than at the
    // login.
    ASSERT_EQ(enciphered, kelvra::cipher::encipher("secret123", kContentKey));

    PlatformApi api(m_server);
    EXPECT_EQ(api.loginRaw({{"user", "alice"}, {"password", enciphered}, {"pt", "pcPro"}}).value("status", ""), "ok");
}

TEST_F(LoginTest, AddUserKeepsOnlySaltedHashesAndEnforcesTheRules)
{
    // Each refused case leaves the account count unchanged, which the count of four below relies
    // on.
    EXPECT_FALSE(m_server.addUser("alice", "another1")) << "duplicate name";
    EXPECT_FALSE(m_server.addUser("dave", "short")) << "password too short";
    EXPECT_FALSE(m_server.addUser("dave", QString(65, 'x'))) << "password too long";
    EXPECT_FALSE(m_server.addUser(QString(33, 'n'), "secret123")) << "name too long";
    EXPECT_FALSE(m_server.addUser(QStringLiteral("陪练"), "secret123")) << "reserved for the practice opponent";
    ASSERT_TRUE(m_server.addUser("dave", "secret123"));
    EXPECT_EQ(PlatformApi(m_server).login("dave", "secret123").value("status", ""), "ok");

    const std::vector<StoredCredentials> stored = storedCredentials();
    // alice, bob and carol from the fixture plus dave.
    EXPECT_EQ(stored.size(), 4u);
    std::string firstSalt;
    for (const StoredCredentials& user : stored) {
        EXPECT_EQ(user.salt.size(), 16u);
        EXPECT_EQ(user.hash.size(), 32u);
        EXPECT_GE(user.iterations, 50000);
        // firstSalt starts empty, so the first account always passes. Each later account is
        // compared only with the first one's salt, not with every other.
        EXPECT_NE(user.salt, firstSalt) << "every user gets their own salt";
        if (firstSalt.empty())
            firstSalt = user.salt;
    }

    // Nowhere in the database files is a password in the clear.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        std::ifstream file((m_server.databasePath() + suffix).toStdString(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        // The test password must not appear as plain text in either file.
        EXPECT_EQ(bytes.find("secret123"), std::string::npos);
    }
}

TEST(DemoAccounts, DemoFlagCreatesBothAccounts)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--demo"}));
    QString seen;
    // processEvents lets Qt's event loop run so the child's output can be collected while polling.
    // The text is accumulated and searched as a whole.
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        seen += server.output();
        return seen.contains("demo accounts: demo / kelvra2026, demo2 / kelvra2026");
    })) << seen.toStdString();
    // Both accounts must log in with the password the announcement names.
    for (const char* user : {"demo", "demo2"})
        EXPECT_EQ(PlatformApi(server).login(user, "kelvra2026").value("status", ""), "ok") << user;
}

TEST_F(LoginTest, RepeatedFailuresBackOffPerNameAndAddressWithoutSlowingOthers)
{
    PlatformApi api(m_server);
    // Every failure uses the same wrong password; only the name changes.
    const auto wrongLogin = [&api](const std::string& name) { return api.login(name, "wrong-password"); };
    // A known and an unknown name behave alike: five failures, then a wait even for the
    // right password from that address, while other players log in as usual.
    for (const std::string name : {"alice", "nobody"}) {
        SCOPED_TRACE(name);
        // The first five failures each get the ordinary wrong-credentials message.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(wrongLogin(name).value("message", ""), "用户名或密码错误");
        // The sixth try, right password included, is refused for this name from this address.
        // "nobody" has no account and is treated the same way.
        const auto refused = api.login(name, "secret123");
        EXPECT_EQ(refused.value("status", ""), "fail");
        EXPECT_EQ(refused.value("message", ""), "登录失败次数过多，请1秒后再试");
        PlatformApi other(m_server);
        EXPECT_EQ(other.login("bob", "secret123").value("status", ""), "ok");
    }
    // 1100 ms passes the one-second wait the refusal message states.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(api.login("alice", "secret123").value("status", ""), "ok");

    // One address guessing many names waits after fifty failures, whatever the name, except
    // for a name that logged in from it before.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(wrongLogin("guess" + std::to_string(i)).value("message", ""), "用户名或密码错误");
    // The ten failures above plus these forty make fifty from this address. carol never logged in
    // from it and is refused, while alice logged in from it at the line above and is let through.
    EXPECT_EQ(api.login("carol", "secret123").value("message", ""), "登录失败次数过多，请1秒后再试");
    EXPECT_EQ(api.login("alice", "secret123").value("message", ""), "登录成功");
}

// Behind a reverse proxy every player comes from the proxy's address; the server counts the
// address the proxy forwards, but only when told to trust that proxy.
TEST(LoginBehindProxy, ForwardedAddressCountsOnlyFromTheTrustedProxy)
{
    // Fifty forwarded addresses, each failing once for a different name.
    const auto guessFromFiftyAddresses = [](ServerProcess& server) {
        for (int i = 0; i < 50; ++i) {
            PlatformApi guesser(server);
            guesser.setDefaultHeaders({{"X-Forwarded-For", "203.0.113." + std::to_string(i + 1)}});
            EXPECT_EQ(guesser.login("guess" + std::to_string(i), "wrong-password").value("message", ""),
                      "用户名或密码错误");
        }
        PlatformApi player(server);
        player.setDefaultHeaders({{"X-Forwarded-For", "198.51.100.7"}});
        // A fifty-first forwarded address that has not failed tries the right password.
        return player.login("carol", "secret123").value("message", "");
    };
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted proxy" : "no trusted proxy");
        ServerProcess server;
        ASSERT_TRUE(server.start(trusted ? QStringList{"--trusted-proxy", "127.0.0.1"} : QStringList{}));
        ASSERT_TRUE(server.addUser("carol", "secret123"));
        // Trusted: fifty addresses failed once each, the player's own address is clean.
        // Not trusted: the header is ignored and all fifty failures count against 127.0.0.1.
        EXPECT_EQ(guessFromFiftyAddresses(server), trusted ? "登录成功" : "登录失败次数过多，请1秒后再试");
    }
}

// The session cookie is marked Secure when the trusted proxy says the client came over https,
// and only then: plain http on this machine keeps working, and others cannot claim https.
TEST(LoginBehindProxy, TheCookieIsSecureOnlyOverHttpsAsTheTrustedProxySays)
{
    // Returns the Set-Cookie value, or "(none)" so a missing cookie fails the checks with readable
    // output.
    const auto cookieFor = [](ServerProcess& server, httplib::Headers sent) {
        PlatformApi api(server);
        api.setDefaultHeaders(std::move(sent));
        httplib::Headers received;
        api.loginRaw({{"user", "carol"}, {"password", kelvra::cipher::encipher("secret123", kContentKey)}}, &received);
        const auto cookie = received.find("Set-Cookie");
        return cookie == received.end() ? std::string("(none)") : cookie->second;
    };
    const auto secure = [](const std::string& cookie) {
        // Secure must stand as an attribute after a semicolon and end at another semicolon or the
        // string's end, so a longer word does not match.
        return std::regex_search(cookie, std::regex("; *Secure(;|$)"));
    };
    const httplib::Headers overHttps{{"X-Forwarded-Proto", "https"}};
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted proxy" : "no trusted proxy");
        ServerProcess server;
        ASSERT_TRUE(server.start(trusted ? QStringList{"--trusted-proxy", "127.0.0.1"} : QStringList{}));
        ASSERT_TRUE(server.addUser("carol", "secret123"));
        // Without a trusted proxy the X-Forwarded-Proto header is ignored, so no Secure flag.
        const std::string overHttpsCookie = cookieFor(server, overHttps);
        EXPECT_EQ(secure(overHttpsCookie), trusted) << overHttpsCookie;
        const std::string plainCookie = cookieFor(server, {});
        EXPECT_FALSE(secure(plainCookie)) << plainCookie;
        EXPECT_NE(plainCookie.find("HttpOnly"), std::string::npos) << plainCookie;
    }
}

// A flood of wrong passwords for one name, from one address or from many, slows the guessers
// but never the owner at an address that has not failed.
TEST(LoginBehindProxy, TheOwnerLogsInWhileTheirNameIsGuessed)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--trusted-proxy", "127.0.0.1"}));
    ASSERT_TRUE(server.addUser("carol", "secret123"));
    // Each call makes a separate client with its own forwarded address.
    const auto from = [&server](const std::string& address) {
        auto api = std::make_unique<PlatformApi>(server);
        api->setDefaultHeaders({{"X-Forwarded-For", address}});
        return api;
    };
    // Five failures from one address, then the sixth is refused.
    auto attacker = from("203.0.113.1");
    for (int i = 0; i < 5; ++i)
        attacker->login("carol", "wrong-password");
    EXPECT_EQ(attacker->login("carol", "wrong-password").value("message", ""), "登录失败次数过多，请1秒后再试");
    // Then from many addresses, past what the name may fail from everywhere.
    for (int i = 0; i < 100; ++i)
        from("203.0.114." + std::to_string(i % 250 + 1))->login("carol", "wrong-password");
    EXPECT_EQ(from("203.0.114.1")->login("carol", "secret123").value("status", ""), "fail")
        << "a guessing address is slowed for the name";
    // A forwarded address that has not failed logs in despite the hundred failures for the name.
    EXPECT_EQ(from("198.51.100.7")->login("carol", "secret123").value("message", ""), "登录成功")
        << "the owner's own address has not failed";
}

} // namespace
