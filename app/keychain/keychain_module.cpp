// The module's entry: the desktop's secret store.
#include <QtGlobal>

#include <type_traits>

#include "keychain_credential_store.h"
#include "module_credential_store.h"

extern "C" Q_DECL_EXPORT CredentialStore* kelvra_credential_store()
{
    return new KeychainCredentialStore;
}
static_assert(std::is_same_v<decltype(&kelvra_credential_store), ModuleCredentialStore::Entry>);
