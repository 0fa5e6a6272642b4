#include "platform/keychain_secret_store.h"

#include <QCoroFuture>
#include <QPromise>
#include <QTimer>

#include <memory>
#include <type_traits>

#include <qt6keychain/keychain.h>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText = u"钥匙串没有应答"_s;
    QString value;
};

// Starts the job and waits for it at most `timeout`. The job deletes itself once it finishes,
// also when nobody waits for it any more. The outcome is settled by whichever comes first: the
// job's report (which may come from inside start(), before anything waits), the job ending
// without one, or the time-out; so the wait always ends.
template <typename Job>
QCoro::Task<JobOutcome> runJob(Job* job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(true);
    const auto promise = std::make_shared<QPromise<JobOutcome>>();
    const QFuture<JobOutcome> settled = promise->future();
    promise->start();
    const auto settle = [promise](JobOutcome outcome) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(outcome));
        promise->finish();
    };
    // Taken when the job reports, before it can delete itself.
    QObject::connect(job, &QKeychain::Job::finished, job, [settle, job] {
        JobOutcome outcome{job->error(), job->errorString(), {}};
        if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>)
            outcome.value = job->textData();
        settle(std::move(outcome));
    });
    QObject::connect(job, &QObject::destroyed, [settle] { settle(JobOutcome{}); });
    QTimer::singleShot(timeout, job, [settle] { settle(JobOutcome{}); });
    job->start();
    co_return co_await qCoro(settled).waitForFinished();
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::chrono::milliseconds timeout)
    : _service(std::move(service)), _timeout(timeout)
{
}

QCoro::Task<SecretRead> KeychainSecretStore::read(QString key)
{
    auto* job = new QKeychain::ReadPasswordJob(_service);
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job, _timeout);
    switch (outcome.error) {
    case QKeychain::NoError: co_return SecretRead::of(outcome.value);
    case QKeychain::EntryNotFound: co_return SecretRead::absent();
    default: co_return SecretRead::unavailable(outcome.errorText);
    }
}

QCoro::Task<SecretWriteResult> KeychainSecretStore::write(QString key, QString value)
{
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setKey(key);
    job->setTextData(value);
    const JobOutcome outcome = co_await runJob(job, _timeout);
    co_return SecretWriteResult{outcome.error == QKeychain::NoError ? QString() : outcome.errorText};
}

QCoro::Task<SecretWriteResult> KeychainSecretStore::remove(QString key)
{
    auto* job = new QKeychain::DeletePasswordJob(_service);
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job, _timeout);
    const bool gone = outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
    co_return SecretWriteResult{gone ? QString() : outcome.errorText};
}

} // namespace veyra
