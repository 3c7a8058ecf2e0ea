#pragma once
// The password store of the running program: the desktop's secret store through QtKeychain
// when the program was built with it, else memory only (asked again at the next run).

#include <memory>

#include "platform/secretstore.h"

namespace zyr {

/// True when this build has QtKeychain.
bool keychainBuiltIn();

/// The desktop secret store (QtKeychain) or, without it, a MemorySecretStore.
std::unique_ptr<SecretStore> makeSecretStore();

/// One store for the whole run, so a password kept in memory survives closing the window.
SecretStore& appSecretStore();

} // namespace zyr
