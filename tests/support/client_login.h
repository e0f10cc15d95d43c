#pragma once

#include <QString>

class CookieStore;

// Logs `user` in the way the login window does (enciphered password, "pt" = "pcPro") with a
// window client attached to `store`, against the server of ClientSettings::current().
// True when the server answered "status" "ok"; the session cookie then sits in `store`.
bool loginAs(CookieStore* store, const QString& user, const QString& password);
