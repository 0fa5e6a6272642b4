/*
 * Presents the application's one background update to the interface as texts, a phase name and a
 * progress value. It keeps no state of its own: each getter reads the shared BackgroundUpdate,
 * whose change signal is passed on. Starting and installing run as coroutines that do not depend
 * on this object, so a download carries on after its screen has closed.
 */
#include "profile/update_download.h"

#include "components/top_toast.h"
#include "desktop/external_opener.h"
#include "sync/background_update.h"

#include <QPointer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

QString phaseName(BackgroundPhase phase)
{
    switch (phase) {
    case BackgroundPhase::downloading: return u"downloading"_s;
    case BackgroundPhase::ready: return u"ready"_s;
    case BackgroundPhase::failed: return u"failed"_s;
    // Leaves the switch for the shared return below, which also gives any value outside the
    // enumeration a name.
    case BackgroundPhase::cancelled: break;
    }
    return u"cancelled"_s;
}

// Runs to its end whether or not the screen that asked is still there.
QCoro::Task<void> installAndShow(QPointer<BackgroundUpdate> update)
{
    const UpdateInstall installed = co_await update->install();
    // The update may be destroyed during the wait, and its updater is needed again below.
    if (!update)
        co_return;
    if (installed.error) {
        showTopToast(u"安装更新失败："_s + *installed.error);
        co_return;
    }
    // No error and no folder means there is nothing left to show.
    if (!installed.folderToOpen)
        co_return;
    // Only the update folder and what was unpacked into it can be shown.
    const ExternalOpener opener({update->updater().updatesDir()});
    if (!opener.openExternally(*installed.folderToOpen))
        showTopToast(u"安装更新失败：无法打开文件夹"_s);
}

QCoro::Task<void> startAndReport(QPointer<UpdateDownload> view, BackgroundUpdate* update, QVariantMap reply)
{
    co_await update->start(std::move(reply));
    // Only the signal depends on the view; the download itself was awaited either way.
    if (view)
        emit view->startEnded();
}

} // namespace

UpdateDownload::UpdateDownload(QObject* parent) : QObject(parent)
{
    connect(&update(), &BackgroundUpdate::changed, this, &UpdateDownload::changed);
}

BackgroundUpdate& UpdateDownload::update() const { return BackgroundUpdate::current(); }

QString UpdateDownload::phase() const
{
    const auto& state = update().state();
    // "none" means there is no update state at all, unlike "cancelled", which is a phase of one.
    return state ? phaseName(state->phase) : u"none"_s;
}

double UpdateDownload::progress() const
{
    const auto& state = update().state();
    return state ? state->progress : 0.0;
}

QString UpdateDownload::versionOr(const QString& prefix, const QString& fallback) const
{
    const auto& state = update().state();
    // With latest "1.2.3" the prefix is followed by "v1.2.3"; without a state or a version, the
    // fallback stands alone.
    return state && !state->latest.isEmpty() ? prefix + u"v"_s + state->latest : fallback;
}

QString UpdateDownload::downloadTitle() const { return versionOr(u"正在后台下载 "_s, u"正在后台下载更新包"_s); }

QString UpdateDownload::progressText() const
{
    const double value = progress();
    // Zero reads as connecting; 0.426 shows as 43%.
    if (value <= 0)
        return u"连接中…"_s;
    return QString::number(std::lround(value * 100)) + u"% · 中断后可从进度续传"_s;
}

bool UpdateDownload::readyToInstall() const
{
    const auto& state = update().state();
    // The phase alone is not enough: without a path there is no package to install.
    return state && state->phase == BackgroundPhase::ready && state->path;
}

QString UpdateDownload::installLabel() const
{
    return installing() ? u"正在解压更新包…"_s : versionOr(u"安装已就绪的 "_s, u"安装已就绪的更新包"_s);
}

QString UpdateDownload::failureText() const
{
    const auto& state = update().state();
    // A missing error and an empty one both read as an unknown reason.
    const QString error = state && state->error && !state->error->isEmpty() ? *state->error : u"未知原因"_s;
    return u"上次下载失败："_s + error + (state && state->resumable ? u"（重试会从已下载进度续传）"_s : QString());
}

QVariantMap UpdateDownload::offerOf(const QVariantMap& reply) const
{
    // A missing or negative size counts as 0 and shows "0.0 MB"; 13107200 bytes show "12.5 MB".
    const double megabytes = double(std::max<qint64>(0, reply.value(u"size"_s).toLongLong())) / 1024 / 1024;
    return {{u"title"_s, u"发现新版本 "_s + reply.value(u"latest"_s).toString()},
            {u"notes"_s, reply.value(u"notes"_s).toString()},
            {u"sizeText"_s, u"大小 "_s + QString::number(megabytes, 'f', 1) + u" MB"_s}};
}

void UpdateDownload::start(const QVariantMap& reply) { (void)startAndReport(this, &update(), reply); }

void UpdateDownload::cancel() { update().requestCancel(); }

bool UpdateDownload::installing() const { return update().installing(); }

void UpdateDownload::install() { (void)installAndShow(&update()); }

} // namespace veyra
