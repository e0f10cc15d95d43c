/*
 * Default lookUp: waits one event-loop turn, then asks the blocking available() and readPassword()
 * and hands the result to done.
 */
#include "credential_store.h"

#include <QTimer>

void CredentialStore::lookUp(const QString& user, QObject* context, std::function<void(const Answer&)> done)
{
    QTimer::singleShot(0, context, [this, user, done = std::move(done)] {
        Answer answer;
        answer.available = available();
        if (answer.available && !user.isEmpty())
            answer.password = readPassword(user);
        done(answer);
    });
}
