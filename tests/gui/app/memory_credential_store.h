/*
 * Keeps passwords in a map in memory and answers the CredentialStore calls from it for the login
 * tests. Every call first checks `reachable`, so turning it off makes reads miss and writes and
 * removals fail. lookUp either passes straight to the base class or, with a delay set, answers
 * later on a timer. The timed answer reads `reachable` and the map only when it fires.
 */
#pragma once

#include <QMap>
#include <QTimer>

#include "credential_store.h"

// A secret store in memory; reachable=false acts as a desktop without a secret store.
class MemoryCredentialStore : public CredentialStore
{
public:
    // Keyed by user name; tests seed entries before opening the window and inspect them
    // afterwards.
    QMap<QString, QString> passwords;
    bool reachable = true;
    // Above 0: lookUp answers this much later, as a slow desktop store would.
    int lookUpDelayMs = 0;

    bool available() override { return reachable; }
    std::optional<QString> readPassword(const QString& user) override
    {
        // An unknown user and an unreachable store both give nullopt here; only available() tells
        // the two apart.
        if (!reachable || !passwords.contains(user))
            return std::nullopt;
        return passwords.value(user);
    }
    bool writePassword(const QString& user, const QString& password) override
    {
        if (!reachable)
            return false;
        // Overwrites any earlier password for the same user.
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
    void lookUp(const QString& user, QObject* context, std::function<void(const Answer&)> done) override
    {
        if (lookUpDelayMs <= 0) {
            CredentialStore::lookUp(user, context, std::move(done));
            return;
        }
        // The timer is tied to `context`, so the answer is dropped if that object is gone first.
        // It captures `this`, so the store must outlive the delay. State is read when the timer
        // fires, so a test that changes `reachable` during the delay gets the new value.
        QTimer::singleShot(lookUpDelayMs, context, [this, user, done = std::move(done)] {
            Answer answer;
            answer.available = reachable;
            if (reachable && passwords.contains(user))
                answer.password = passwords.value(user);
            done(answer);
        });
    }
};
