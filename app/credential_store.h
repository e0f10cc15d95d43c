#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

// Where the login window keeps a remembered password, one per user name.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Whether the store can be reached at all.
    virtual bool available() = 0;

    // The stored password; nullopt when none is stored or the store cannot be reached.
    virtual std::optional<QString> readPassword(const QString& user) = 0;
    // False when the store cannot be reached: the password is then simply not remembered.
    virtual bool writePassword(const QString& user, const QString& password) = 0;
    // True when no password of that user is stored afterwards.
    virtual bool removePassword(const QString& user) = 0;

    // What the login window asks while it is up: whether the store answers and, when `user`
    // is not empty, the password stored for it. The answer comes later through `done`, on the
    // calling thread, never from within this call, and not at all once `context` is gone. The
    // store must outlive `context`. This one asks the blocking calls above on the next turn of
    // the event loop; a store that can answer without holding the window up does so.
    struct Answer
    {
        bool available = false;
        std::optional<QString> password;
    };
    virtual void lookUp(const QString& user, QObject* context, std::function<void(const Answer&)> done);
};
