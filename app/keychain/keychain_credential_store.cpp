/*
 * Implements the credential store over QtKeychain jobs. available, readPassword, writePassword and
 * removePassword each start one job and block in runJob until it ends or times out. lookUp
 * connects its job and a timer to the caller's context and answers through done. Failures are
 * judged by unreachable() and recorded in m_reachable and m_lastError. Once m_reachable is false,
 * every call returns without starting a job, and lookUp falls back to the base class, which then
 * reports the store unavailable.
 */
#include "keychain_credential_store.h"

#include <memory>
#include <utility>

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

// This key only tests whether the store answers. "Not found" counts as an answer.
const QString probeKey = QStringLiteral("kelvra-availability-probe");

struct Outcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString password;
};

// Packs the result of a finished job. password is filled only for read jobs.
Outcome outcomeOf(QKeychain::Job* done)
{
    Outcome outcome;
    outcome.finished = true;
    outcome.error = done->error();
    outcome.errorText = done->errorString();
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
        outcome.password = read->textData();
    return outcome;
}

// The job deletes itself when it ends, also when nobody waits for it any more.
void prepare(QKeychain::Job* job)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
}

// Runs one job and waits for it.
std::shared_ptr<Outcome> runJob(QKeychain::Job* job, int timeoutMs)
{
    auto outcome = std::make_shared<Outcome>();
    prepare(job);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* done) {
        *outcome = outcomeOf(done);
        loop.quit();
    });
    // The timer and the connection both use the loop as context, so neither fires once runJob has
    // returned.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that finishes inside start() has already set finished. An earlier quit() does not stop
    // a later exec(), so entering the loop here would wait out the full time-out.
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

bool unreachable(const Outcome& o)
{
    // EntryNotFound and other errors not listed here count as reachable because the store
    // answered. A time-out (finished false) counts as unreachable.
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
    // The store is probed at most once per object. After any failure it returns false without
    // asking again.
    if (m_probed || !m_reachable)
        return m_reachable;
    m_probed = true;
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(probeKey);
    const auto outcome = runJob(job, m_timeoutMs);
    if (unreachable(*outcome))
        noteUnreachable(outcome->finished, outcome->errorText);
    return m_reachable;
}

void KeychainCredentialStore::noteUnreachable(bool finished, const QString& errorText)
{
    m_reachable = false;
    // For example, a time-out records "time-out" rather than the job's empty error text.
    m_lastError = finished ? errorText : QStringLiteral("time-out");
}

void KeychainCredentialStore::lookUp(const QString& user, QObject* context, std::function<void(const Answer&)> done)
{
    if (!m_reachable) {
        CredentialStore::lookUp(user, context, std::move(done)); // answers "unreachable" at once
        return;
    }
    // The job's end and the time-out race; the first one answers.
    auto answered = std::make_shared<bool>(false);
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    prepare(job);
    // An empty user reads the probe key, which checks reachability without fetching a real
    // password.
    job->setKey(user.isEmpty() ? probeKey : user);
    // Because the connection's context is the caller's context, done is not called once that
    // object is destroyed, and the same holds for the timer below.
    QObject::connect(job, &QKeychain::Job::finished, context, [this, user, done, answered](QKeychain::Job* ended) {
        if (std::exchange(*answered, true))
            return;
        const Outcome outcome = outcomeOf(ended);
        // A finished lookUp counts as the probe, so a later available() returns m_reachable
        // without starting another job.
        m_probed = true;
        Answer answer;
        if (unreachable(outcome))
            noteUnreachable(true, outcome.errorText);
        else
            answer.available = true;
        // Only NoError carries a password. EntryNotFound gives an available answer with no
        // password.
        if (answer.available && outcome.error == QKeychain::NoError && !user.isEmpty())
            answer.password = outcome.password;
        done(answer);
    });
    QTimer::singleShot(m_timeoutMs, context, [this, done, answered] {
        if (std::exchange(*answered, true))
            return;
        // A time-out marks the store unreachable for the rest of the session. The default Answer
        // says unavailable with no password.
        noteUnreachable(false, QString());
        done(Answer{});
    });
    job->start();
}

std::optional<QString> KeychainCredentialStore::readPassword(const QString& user)
{
    if (!m_reachable || user.isEmpty())
        return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(user);
    const auto outcome = runJob(job, m_timeoutMs);
    if (outcome->finished && outcome->error == QKeychain::NoError)
        return outcome->password;
    if (unreachable(*outcome))
        noteUnreachable(outcome->finished, outcome->errorText);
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
    // Only the errors listed in unreachable() disable the store. Any failure still records
    // lastError.
    if (unreachable(*outcome))
        m_reachable = false;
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
