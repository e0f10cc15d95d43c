#pragma once

#include <QString>

#include <optional>

// Where the login window keeps a remembered password, one per user name.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Whether the store can be reached at all; asked once when the login window opens.
    virtual bool available() = 0;

    // The stored password; nullopt when none is stored or the store cannot be reached.
    virtual std::optional<QString> readPassword(const QString& user) = 0;
    // False when the store cannot be reached: the password is then simply not remembered.
    virtual bool writePassword(const QString& user, const QString& password) = 0;
    // True when no password of that user is stored afterwards.
    virtual bool removePassword(const QString& user) = 0;
};
