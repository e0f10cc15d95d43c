#pragma once

#include <QMap>

#include "credential_store.h"

// A secret store in memory; reachable=false acts as a desktop without a secret store.
class MemoryCredentialStore : public CredentialStore
{
public:
    QMap<QString, QString> passwords;
    bool reachable = true;

    bool available() override { return reachable; }
    std::optional<QString> readPassword(const QString& user) override
    {
        if (!reachable || !passwords.contains(user))
            return std::nullopt;
        return passwords.value(user);
    }
    bool writePassword(const QString& user, const QString& password) override
    {
        if (!reachable)
            return false;
        passwords[user] = password;
        return true;
    }
    bool removePassword(const QString& user) override
    {
        if (!reachable)
            return false;
        passwords.remove(user);
        return true;
    }
};
