// Login and the session cookie against a real kelvra-server.
#include <gtest/gtest.h>

#include "server_access.h"
#include "server_process.h"

namespace {

// One server process is shared by the whole suite and started once with user alice; each test
// makes its own clients.
class ServerSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new ServerProcess;
        ASSERT_TRUE(server->start()) << "kelvra-server did not start";
        ASSERT_TRUE(server->addUser(QStringLiteral("alice"), QStringLiteral("secret123")));
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // Sets 10000 connect and read timeouts on the given client, posts the login form with the
    // password encoded with the client's content key, and returns the JSON status field.
    static QString login(HttpClient& client, const QString& user, const QString& password)
    {
        client.setConnectTimeout(10000);
        client.setReadTimeout(10000);
        const FormFields fields{
            {QStringLiteral("user"), user},
            {QStringLiteral("password"), TMyFun::encryptforMd5ToBase64(password, ClientSettings().contentKey)},
            {QStringLiteral("pt"), QStringLiteral("pcPro")}};
        return JsonEnvelope(client.postText(server->url(QStringLiteral("/User/userlogin/")), fields))
            .text(QStringLiteral("status"));
    }

    // Asks for page 1 of a table listing; the tests treat its "ok" status as proof that the client
    // sent a valid session cookie.
    static QString tableStatus(HttpClient& client)
    {
        return JsonEnvelope(client.getText(server->url(QStringLiteral("/NumPk/pk/op/90/qytype/1/page/1"))))
            .text(QStringLiteral("status"));
    }

    static ServerProcess* server;
};

ServerProcess* ServerSession::server = nullptr;

TEST_F(ServerSession, LoginAcceptedOrRejected)
{
    CookieStore store;
    HttpClient client(HttpClient::Kind::Window, &store);
    EXPECT_NE(login(client, QStringLiteral("alice"), QStringLiteral("wrong")), QStringLiteral("ok"));
    EXPECT_NE(login(client, QStringLiteral("nobody"), QStringLiteral("secret123")), QStringLiteral("ok"));
    EXPECT_NE(tableStatus(client), QStringLiteral("ok")); // a rejected login gives no session
    EXPECT_EQ(login(client, QStringLiteral("alice"), QStringLiteral("secret123")), QStringLiteral("ok"));
    EXPECT_EQ(tableStatus(client), QStringLiteral("ok"));
}

// The login client names no store, yet a second Window client and TMyFun::getIdhttp both reach the
// table afterwards. A Download client and a Window client with its own CookieStore do not.
TEST_F(ServerSession, LoginCookieTravelsWithTheStoreButNotTheDownloadClient)
{
    TDM1 dataModule;
    HttpClient loginClient(HttpClient::Kind::Window); // the login window's client
    ASSERT_EQ(login(loginClient, QStringLiteral("alice"), QStringLiteral("secret123")), QStringLiteral("ok"));

    HttpClient windowClient(HttpClient::Kind::Window);
    EXPECT_EQ(tableStatus(windowClient), QStringLiteral("ok"));

    CancelFlag flag;
    const QString fetched = TMyFun::getIdhttp(server->url(QStringLiteral("/NumPk/pk/op/90/qytype/1/page/1")), flag);
    EXPECT_EQ(JsonEnvelope(fetched).text(QStringLiteral("status")), QStringLiteral("ok"));

    HttpClient download(HttpClient::Kind::Download);
    EXPECT_NE(tableStatus(download), QStringLiteral("ok"));
    CookieStore otherStore;
    HttpClient stranger(HttpClient::Kind::Window, &otherStore);
    EXPECT_NE(tableStatus(stranger), QStringLiteral("ok"));
}

} // namespace
