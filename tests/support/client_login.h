#pragma once

#include <QString>
#include <QStringList>

class CookieStore;

// Logs `user` in the way the login window does (enciphered password, "pt" = "pcPro") with a
// window client attached to `store`, against the server of ClientSettings::current().
// True when the server answered "status" "ok"; the session cookie then sits in `store`.
bool loginAs(CookieStore* store, const QString& user, const QString& password);

class ServerProcess;

// Starts `server` with `extraArgs` (time limits), adds alice ("alice-pass") and bob
// ("bob-pass"), points the settings at it and logs alice in with the program's cookie store and
// bob with `bobStore`: the two players of a duel test. True when every step succeeded.
bool startDuelServer(ServerProcess& server, CookieStore& bobStore, const QStringList& extraArgs = {});
