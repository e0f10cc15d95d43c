/*
 * Logs test players in through the same request the login window sends, and prepares a server with
 * two logged-in users for duel tests. startDuelServer sets the settings' server before logging in,
 * because loginAs builds its address from ClientSettings::current().
 */
#include "client_login.h"

#include "server_access.h"
#include "server_process.h"

bool loginAs(CookieStore* store, const QString& user, const QString& password)
{
    HttpClient http(HttpClient::Kind::Window, store);
    const QString body = http.postText(
        TMyFun::serverUrl(QStringLiteral("/User/userlogin/")),
        {{QStringLiteral("user"), user},
         {QStringLiteral("password"), TMyFun::encryptforMd5ToBase64(password, ClientSettings::current().contentKey)},
         {QStringLiteral("pt"), QStringLiteral("pcPro")}});
    return JsonEnvelope(body).text(QStringLiteral("status")) == QLatin1String("ok");
}

bool startDuelServer(ServerProcess& server, CookieStore& bobStore, const QStringList& extraArgs)
{
    // Stops at the first failed step; the later steps are not run.
    if (!server.start(extraArgs) || !server.addUser(QStringLiteral("alice"), QStringLiteral("alice-pass")) ||
        !server.addUser(QStringLiteral("bob"), QStringLiteral("bob-pass")))
        return false;
    ClientSettings::current().serverBase = server.baseUrl();
    // Alice gets the null store, the program's own. Bob gets the test's store.
    return loginAs(nullptr, QStringLiteral("alice"), QStringLiteral("alice-pass")) &&
           loginAs(&bobStore, QStringLiteral("bob"), QStringLiteral("bob-pass"));
}
