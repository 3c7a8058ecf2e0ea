#pragma once
// Where the RadioReference password is kept: the desktop's secret store (QtKeychain) where
// there is one, else only in memory for the run. Passwords never go into settings files or
// logs. All calls answer through a callback, because the desktop stores answer
// asynchronously.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace zyr {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    /// True when secrets outlive the program (a desktop secret store).
    virtual bool persistent() const = 0;
    /// The secret stored under `key`; nullopt when there is none (or the store failed,
    /// with a readable reason in the second argument).
    virtual void read(const std::string& key,
                      std::function<void(std::optional<std::string>, std::string)> done) = 0;
    /// Stores `secret` under `key`; `done(ok, reason)`.
    virtual void write(const std::string& key, const std::string& secret,
                       std::function<void(bool, std::string)> done) = 0;
    /// Removes the secret under `key`; `done(ok, reason)`.
    virtual void remove(const std::string& key, std::function<void(bool, std::string)> done) = 0;
};

/// Secrets in memory only (tests, and the fallback without a desktop secret store).
/// Callbacks are called at once.
class MemorySecretStore final : public SecretStore {
public:
    bool persistent() const override { return false; }
    void read(const std::string& key,
              std::function<void(std::optional<std::string>, std::string)> done) override;
    void write(const std::string& key, const std::string& secret,
               std::function<void(bool, std::string)> done) override;
    void remove(const std::string& key, std::function<void(bool, std::string)> done) override;

private:
    std::map<std::string, std::string> m_secrets;
};

/// The secret-store service name and the key of a RadioReference user's password.
inline constexpr const char* kSecretService = "ZYR250";
inline std::string radioReferenceSecretKey(const std::string& user) {
    return "radioreference/" + user;
}

} // namespace zyr
