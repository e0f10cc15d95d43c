#pragma once

#include "credential_store.h"

// The desktop's secret store (Secret Service on Linux) through QtKeychain, never a plain-file
// fallback. Each blocking call waits for its job in a local event loop that ignores user input,
// up to a time-out; lookUp() waits for nothing, its job answers when it ends. After a time-out
// or a missing back end the store counts as unreachable for the rest of the session, so the
// window never waits twice.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Kelvra"), int timeoutMs = 8000);

    // Asks the store for an entry that does not exist: "not found" means it answers.
    bool available() override;
    std::optional<QString> readPassword(const QString& user) override;
    bool writePassword(const QString& user, const QString& password) override;
    bool removePassword(const QString& user) override;
    // One read job, which also tells whether the store answers (a missing entry is an answer).
    void lookUp(const QString& user, QObject* context, std::function<void(const Answer&)> done) override;

    bool reachable() const { return m_reachable; }
    QString lastError() const { return m_lastError; }

private:
    void noteUnreachable(bool finished, const QString& errorText);

    QString m_service;
    int m_timeoutMs;
    bool m_reachable = true;
    bool m_probed = false;
    QString m_lastError;
};
