#pragma once

#include <memory>

#include "credential_store.h"

// The desktop's secret store from the module kelvra-keychain, loaded on the first call: the
// store and what it links (libsecret, GLib's D-Bus side, libgcrypt) are not part of the
// program's start; the login window asks the store once it is up. When the module cannot be
// loaded, the store counts as unreachable: no password is remembered and the login window
// says so.
//
//   ModuleCredentialStore store;
//   TFormLogin login(&store, TFormLogin::defaultIniPath());
class ModuleCredentialStore : public CredentialStore
{
public:
    // fileName: the module's file (module_loader.h); a path makes tests load another one.
    explicit ModuleCredentialStore(QString fileName = defaultModule());
    ~ModuleCredentialStore() override;

    bool available() override;
    std::optional<QString> readPassword(const QString& user) override;
    bool writePassword(const QString& user, const QString& password) override;
    bool removePassword(const QString& user) override;
    void lookUp(const QString& user, QObject* context, std::function<void(const Answer&)> done) override;

    // Why the module could not be loaded; empty while it has not been tried or it loaded.
    QString loadError() const { return m_loadError; }

    static QString defaultModule();

    // The one function the module exports (extern "C"): a new store, owned by the caller.
    static constexpr char entryName[] = "kelvra_credential_store";
    using Entry = CredentialStore* (*)();

private:
    CredentialStore* store();

    QString m_fileName;
    bool m_tried = false;
    std::unique_ptr<CredentialStore> m_store;
    QString m_loadError;
};
