/*
 * Supplies the program's SecretStore. With QtKeychain built in, read, write and remove each start
 * an auto-deleting job for kSecretService and answer through the callback when it finishes.
 * Without QtKeychain, or when ZYR250_NO_KEYCHAIN switches it off, a MemorySecretStore is used
 * instead. appSecretStore() creates the store on first use and hands the same one back for the
 * rest of the run.
 */
#include "platform/qt/qtkeychainstore.h"

#include <cstdlib>

#ifdef ZYR_HAVE_QTKEYCHAIN
#include <QObject>
#include <qt6keychain/keychain.h>
#endif

namespace zyr {

#ifdef ZYR_HAVE_QTKEYCHAIN
namespace {

// Secrets through QtKeychain. A store that is missing (no secret service on the desktop)
// is reported by the job's error; the plain-text fallback of QtKeychain stays off.
class KeychainSecretStore final : public SecretStore {
public:
    // Entries live in the desktop's store rather than in this process.
    bool persistent() const override { return true; }

    void read(const std::string& key,
              std::function<void(std::optional<std::string>, std::string)> done) override {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kSecretService));
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        // The connection's context is the job itself, so it ends with the auto-deleted job.
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [done = std::move(done)](QKeychain::Job* j) {
                             auto* rj = static_cast<QKeychain::ReadPasswordJob*>(j);
                             // An empty callback is simply not called; the job still ran.
                             if (!done) return;
                             // A missing entry is not an error: it gives nullopt with empty text.
                             // Other failures give nullopt with the job's message.
                             if (j->error() == QKeychain::NoError)
                                 done(rj->textData().toStdString(), {});
                             else if (j->error() == QKeychain::EntryNotFound)
                                 done(std::nullopt, {});
                             else
                                 done(std::nullopt, j->errorString().toStdString());
                         });
        job->start();
    }

    void write(const std::string& key, const std::string& secret,
               std::function<void(bool, std::string)> done) override {
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kSecretService));
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        job->setTextData(QString::fromStdString(secret));
        QObject::connect(
            job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* j) {
                // Success is judged only by NoError; the job's error text is passed along in
                // either case.
                if (done) done(j->error() == QKeychain::NoError, j->errorString().toStdString());
            });
        job->start();
    }

    void remove(const std::string& key, std::function<void(bool, std::string)> done) override {
        auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kSecretService));
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        QObject::connect(
            job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* j) {
                if (done) done(j->error() == QKeychain::NoError, j->errorString().toStdString());
            });
        job->start();
    }
};

} // namespace
#endif

bool keychainBuiltIn() {
#ifdef ZYR_HAVE_QTKEYCHAIN
    return true;
#else
    return false;
#endif
}

std::unique_ptr<SecretStore> makeSecretStore() {
#ifdef ZYR_HAVE_QTKEYCHAIN
    // ZYR250_NO_KEYCHAIN=1 keeps scripted runs and tests away from the desktop's store.
    const char* off = std::getenv("ZYR250_NO_KEYCHAIN");
    // Any non-empty value whose first character is not '0' switches the keychain off. "1" or "yes"
    // do; "0", "00" or an empty value do not.
    if (!(off && *off && *off != '0')) return std::make_unique<KeychainSecretStore>();
#endif
    return std::make_unique<MemorySecretStore>();
}

SecretStore& appSecretStore() {
    // A function-local static: built at the first call, from the environment as it is then, and
    // shared by every later caller.
    static std::unique_ptr<SecretStore> store = makeSecretStore();
    return *store;
}

} // namespace zyr
