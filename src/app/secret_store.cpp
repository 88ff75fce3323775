/*
 * Keeps passwords in the system keyring through QtKeychain jobs that are run to their end, with a
 * session copy as the fallback. A read that fails for another reason than a missing entry, or a
 * failed store, clears available_; from then on the keyring is not asked again and persistent()
 * answers false.
 */
#include "app/secret_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace quintor {
namespace {
const QString kService = QStringLiteral("Lotto-Quintor SG");

// Runs a keychain job to its end (bounded, so a missing keyring service never blocks the start).
bool runJob(QKeychain::Job& job) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    // finished may already be set by start(); a quit before exec() has no effect, so waiting then
    // would last until the timer fires.
    if (!finished) loop.exec();
    return finished && job.error() == QKeychain::NoError;
}
}  // namespace

QString KeychainSecretStore::read(const QString& key) {
    if (!available_) return session_.read(key);
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (runJob(job)) return job.textData();
    if (job.error() == QKeychain::EntryNotFound) return session_.read(key);
    available_ = false;
    return session_.read(key);
}

bool KeychainSecretStore::write(const QString& key, const QString& value) {
    session_.write(key, value);
    if (!available_) return false;
    if (value.isEmpty()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(key);
        runJob(job);
        return true;
    }
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(value);
    if (runJob(job)) return true;
    available_ = false;
    return false;
}

}  // namespace quintor
