/*
 * Backs the credential store with QtKeychain jobs run one at a time. Each call starts a job
 * through runJob, waits up to m_timeoutMs in a local event loop that ignores user input, and reads
 * the shared Outcome. Any failure that unreachable() accepts sets m_reachable to false, and after
 * that every call here returns at once without starting a job. available() probes by reading a
 * fixed key, once per object.
 */
#include "keychain_credential_store.h"

#include <memory>

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

struct Outcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString password;
};

// Runs one job and waits for it; the job deletes itself when it ends, even after a time-out.
std::shared_ptr<Outcome> runJob(QKeychain::Job* job, int timeoutMs)
{
    auto outcome = std::make_shared<Outcome>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    // Bound to the loop, so a job that ends after runJob has returned no longer touches the
    // outcome or the loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* done) {
        outcome->finished = true;
        outcome->error = done->error();
        outcome->errorText = done->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome->password = read->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // The finished check avoids entering the loop after the job has ended inside start(). An
    // earlier quit() would not stop exec(), which would then wait out the full time-out.
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

bool unreachable(const Outcome& o)
{
    // EntryNotFound counts as reachable because the store answered. A time-out counts as
    // unreachable.
    return !o.finished || o.error == QKeychain::NoBackendAvailable || o.error == QKeychain::AccessDenied ||
           o.error == QKeychain::NotImplemented || o.error == QKeychain::OtherError;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
}

bool KeychainCredentialStore::available()
{
    // The store is probed at most once per object. Once it is found unreachable, it is never asked
    // again.
    if (m_probed || !m_reachable)
        return m_reachable;
    m_probed = true;
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(QStringLiteral("kelvra-availability-probe"));
    const auto outcome = runJob(job, m_timeoutMs);
    if (unreachable(*outcome)) {
        m_reachable = false;
        m_lastError = outcome->finished ? outcome->errorText : QStringLiteral("time-out");
    }
    return m_reachable;
}

std::optional<QString> KeychainCredentialStore::readPassword(const QString& user)
{
    if (!m_reachable || user.isEmpty())
        return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(user);
    const auto outcome = runJob(job, m_timeoutMs);
    // A missing entry, or any error not listed in unreachable(), returns nullopt and leaves the
    // store reachable.
    if (outcome->finished && outcome->error == QKeychain::NoError)
        return outcome->password;
    if (unreachable(*outcome)) {
        m_reachable = false;
        m_lastError = outcome->finished ? outcome->errorText : QStringLiteral("time-out");
    }
    return std::nullopt;
}

bool KeychainCredentialStore::writePassword(const QString& user, const QString& password)
{
    if (!m_reachable || user.isEmpty())
        return false;
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(user);
    job->setTextData(password);
    const auto outcome = runJob(job, m_timeoutMs);
    if (outcome->finished && outcome->error == QKeychain::NoError)
        return true;
    if (unreachable(*outcome))
        m_reachable = false;
    // lastError is set on every failure, whether or not the store stays reachable.
    m_lastError = outcome->finished ? outcome->errorText : QStringLiteral("time-out");
    return false;
}

bool KeychainCredentialStore::removePassword(const QString& user)
{
    if (!m_reachable || user.isEmpty())
        return false;
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(user);
    const auto outcome = runJob(job, m_timeoutMs);
    // EntryNotFound counts as success, because nothing of that user is stored afterwards.
    if (outcome->finished && (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound))
        return true;
    if (unreachable(*outcome))
        m_reachable = false;
    m_lastError = outcome->finished ? outcome->errorText : QStringLiteral("time-out");
    return false;
}
