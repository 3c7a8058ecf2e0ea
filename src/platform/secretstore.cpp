#include "platform/secretstore.h"

namespace zyr {

// Secrets live in a map for the object's life. Every callback runs before the call returns, with
// an empty reason, and a null callback is allowed.
void MemorySecretStore::read(const std::string& key,
                             std::function<void(std::optional<std::string>, std::string)> done) {
    auto it = m_secrets.find(key);
    if (done) done(it == m_secrets.end() ? std::nullopt : std::optional(it->second), {});
}

void MemorySecretStore::write(const std::string& key, const std::string& secret,
                              std::function<void(bool, std::string)> done) {
    m_secrets[key] = secret;
    if (done) done(true, {});
}

void MemorySecretStore::remove(const std::string& key,
                               std::function<void(bool, std::string)> done) {
    // Removing an absent key still reports success.
    m_secrets.erase(key);
    if (done) done(true, {});
}

} // namespace zyr
