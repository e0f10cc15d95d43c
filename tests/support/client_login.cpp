#include "client_login.h"

#include "server_access.h"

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
