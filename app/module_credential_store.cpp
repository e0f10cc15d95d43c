/*
 * Forwards each credential call to a store made by a separately loaded module, which is loaded on
 * the first call that needs it. store() attempts the load once, keeping either the store or the
 * loader's error text. Every wrapper treats a missing store as failure: false, no password, or an
 * empty Answer.
 */
#include "module_credential_store.h"

#include <QTimer>

#include <utility>

#include "module_loader.h"

QString ModuleCredentialStore::defaultModule()
{
    return QStringLiteral(KELVRA_KEYCHAIN_MODULE);
}

ModuleCredentialStore::ModuleCredentialStore(QString fileName) : m_fileName(std::move(fileName)) {}

ModuleCredentialStore::~ModuleCredentialStore() = default;

CredentialStore* ModuleCredentialStore::store()
{
    if (!std::exchange(m_tried, true)) {
        // The loader fills m_loadError on failure; m_tried stays true, so a failed load is never
        // retried and every later call sees no store.
        const auto entry = reinterpret_cast<Entry>(modules::entry(m_fileName, entryName, &m_loadError));
        m_store.reset(entry ? entry() : nullptr);
        if (m_store)
            m_loadError.clear();
        else
            qWarning("secret store: %s", qPrintable(m_loadError));
    }
    return m_store.get();
}

bool ModuleCredentialStore::available()
{
    CredentialStore* s = store();
    return s && s->available();
}

std::optional<QString> ModuleCredentialStore::readPassword(const QString& user)
{
    CredentialStore* s = store();
    return s ? s->readPassword(user) : std::nullopt;
}

bool ModuleCredentialStore::writePassword(const QString& user, const QString& password)
{
    CredentialStore* s = store();
    return s && s->writePassword(user, password);
}

bool ModuleCredentialStore::removePassword(const QString& user)
{
    CredentialStore* s = store();
    return s && s->removePassword(user);
}

void ModuleCredentialStore::lookUp(const QString& user, QObject* context, std::function<void(const Answer&)> done)
{
    // The module is loaded on the next turn of the event loop, not within this call.
    QTimer::singleShot(0, context, [this, user, context, done = std::move(done)]() mutable {
        // store() runs inside the timer callback, so the load happens there, and a failed load
        // still calls done, with an empty Answer.
        if (CredentialStore* s = store())
            s->lookUp(user, context, std::move(done));
        else
            done(Answer{});
    });
}
