/*
 * Runs one update download as a chain of immutable states and announces them through changed().
 * start() either finds a verified package or sets a downloading state and awaits the updater,
 * whose reports pass through showProgress() and the gate before they reach the state and the
 * taskbar. The path left in the state is what install() later unpacks on a worker thread. The
 * phase doubles as the lock: while it is downloading, a second start() returns at once and partial
 * files stay.
 */
#include "sync/background_update.h"

#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

BackgroundUpdate* installedUpdate = nullptr;

std::optional<QString> digestOf(const QVariantMap& reply)
{
    const QString sha256 = reply.value(u"sha256"_s).toString();
    return sha256.isEmpty() ? std::nullopt : std::optional(sha256);
}

} // namespace

BackgroundUpdateState BackgroundUpdateState::copyWith(const Changes& changes) const
{
    BackgroundUpdateState copy = *this;
    copy.phase = changes.phase.value_or(phase);
    copy.progress = changes.progress.value_or(progress);
    // Guarded, since a plain assignment would wipe the old path whenever the change names none.
    if (changes.path)
        copy.path = changes.path;
    if (changes.error)
        copy.error = changes.error;
    copy.resumable = changes.resumable.value_or(resumable);
    return copy;
}

bool ProgressGate::admits(double progress)
{
    const Clock::time_point now = _now();
    // Holds a report back when both limits are unmet, measured from the last admitted one, so
    // small steps add up: after 0.400, 0.404 and 0.408 wait, and 0.412 passes even within 250 ms.
    if (_last && std::abs(progress - _last->first) < minimumStep && now - _last->second < minimumGap)
        return false;
    _last = {progress, now};
    return true;
}

BackgroundUpdate::BackgroundUpdate(QString supportDir, ProgressSink taskbar, ProgressGate gate, UpdaterLimits limits,
                                   QObject* parent)
    : QObject(parent), _updater(std::move(supportDir), limits), _taskbar(std::move(taskbar)), _gate(std::move(gate))
{
}

BackgroundUpdate& BackgroundUpdate::current()
{
    // The pointer is not owned: whoever installed the object must call setCurrent(nullptr) before
    // destroying it, which brings the fallback back.
    if (installedUpdate)
        return *installedUpdate;
    static BackgroundUpdate fallback(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return fallback;
}

void BackgroundUpdate::setCurrent(BackgroundUpdate* update) { installedUpdate = update; }

QCoro::Task<void> BackgroundUpdate::start(QVariantMap reply)
{
    const UpdatePackage package = UpdatePackage::fromCheck(reply);
    if (package.name.isEmpty() || active())
        co_return;
    const BackgroundUpdateState fresh{.file = package.name, .latest = package.version, .sha256 = digestOf(reply)};
    if (const std::optional<QString> found = _updater.findVerifiedPackage(package.name, package.sha256)) {
        setState(fresh.copyWith({.phase = BackgroundPhase::ready, .progress = 1.0, .path = *found}));
        _updater.cleanup(package.name);
        co_return;
    }
    // Set before the first suspension, so active() already holds when the caller gets control
    // back. A fresh state also drops an earlier path or error, which copyWith() cannot clear.
    setState(fresh);
    _updater.setDownloadCancelRequested(false);
    _gate.reset();
    try {
        const QString path = co_await _updater.download(package, [this](qint64 received, qint64 total) {
            // A total of 0 or less, as for an unknown size, shows 0 instead of dividing by it; 512
            // of 2048 gives 0.25.
            showProgress(total >= 1 ? double(received) / double(total) : 0.0);
        });
        setState(_state->copyWith({.phase = BackgroundPhase::ready, .progress = 1.0, .path = path}));
        if (_taskbar) {
            // Cleared first, so that the taskbar keeps a full bar rather than the last step.
            _taskbar(std::nullopt);
            _taskbar(1.0);
        }
        _updater.cleanup(package.name);
    } catch (const SyncException& failure) {
        const QString text = failure.message();
        // The message text decides the phase, so the wording the updater throws on a cancel has to
        // keep this word.
        const BackgroundPhase phase = text.contains(u"已取消"_s) ? BackgroundPhase::cancelled : BackgroundPhase::failed;
        // A failed digest check, for one, leaves nothing to continue from.
        setState(_state->copyWith({.phase = phase, .error = text, .resumable = _updater.hasPartial(package)}));
        if (_taskbar)
            _taskbar(std::nullopt);
    }
}

QCoro::Task<UpdateInstall> BackgroundUpdate::install()
{
    if (_installing || !_state || !_state->path)
        co_return UpdateInstall{};
    _installing = true;
    emit changed();
    // Copied before the await, because a start() in the meantime replaces the state.
    const QString path = *_state->path;
    const QString latest = _state->latest;
    // The object may be destroyed while the worker runs; its members must not be touched then, but
    // the result still goes back.
    QPointer<BackgroundUpdate> self(this);
    const UpdateInstall installed = co_await QtConcurrent::run(&UpdateInstaller::install, path, latest);
    if (!self)
        co_return installed;
    _installing = false;
    emit changed();
    co_return installed;
}

void BackgroundUpdate::showProgress(double progress)
{
    // The gate is asked last because admitting a value also records it.
    if (!_state || _state->phase != BackgroundPhase::downloading || !_gate.admits(progress))
        return;
    setState(_state->copyWith({.progress = progress}));
    if (_taskbar)
        _taskbar(progress);
}

bool BackgroundUpdate::resumeInterrupted(const QVariantMap& reply)
{
    const UpdatePackage package = UpdatePackage::fromCheck(reply);
    _updater.forgetPartials(package.name);
    if (active() || !_updater.hasPartial(package))
        return false;
    (void)start(reply);
    // Means the download was started, not finished: the task goes on detached after the return.
    return true;
}

void BackgroundUpdate::forgetInterrupted()
{
    if (!active())
        _updater.forgetPartials();
}

QCoro::Task<std::optional<QVariantMap>> BackgroundUpdate::checkAtStart(QString version)
{
    std::optional<QVariantMap> reply = co_await Updater::check(std::move(version));
    // Without a reply nothing is known about updates, so partial files stay. A reply that lacks
    // the field counts as no update.
    if (reply && !reply->value(u"update"_s).toBool())
        current().forgetInterrupted();
    co_return reply;
}

void BackgroundUpdate::setState(BackgroundUpdateState state)
{
    // Stored before the signal, so that slots read the new state.
    _state = std::move(state);
    emit changed();
}

} // namespace veyra
