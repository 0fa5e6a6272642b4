/*
 * Keeps one background picture for the app: the file picker's answer is copied by a worker as a
 * width-limited JPEG into the store's documents folder, and its path, switch and opacity go to
 * UiPrefs. pick() leads to takePicked() and on to the coroutine copyPicked(), with the busy flag
 * up from the first step to the last. The values shown are computed from the preferences at each
 * call, nothing is cached here. A path is recorded before the file it replaces is deleted, and
 * deletion goes through deleteIfOwn().
 */
#include "profile/background_controller.h"

#include "platform/file_picker.h"
#include "platform/haptics.h"
#include "profile/picture_copy.h"
#include "util/clock.h"
#include "util/rewire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <limits>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace background_files {

QString pathFor(const QString& folder, qint64 nowMs) { return folder + u"/bg_"_s + QString::number(nowMs) + u".jpg"_s; }

// Compares resolved paths, not the text given: with the folder /d, "/d/x/../bg_17.jpg" resolves to
// /d/bg_17.jpg and passes, while "/d/x/bg_17.jpg" has the parent /d/x and fails.
bool isOwn(const QString& path, const QString& folder)
{
    static const QRegularExpression ownName(u"^bg_[0-9]+\\.jpg$"_s);
    const QFileInfo file(path);
    const QString folderPath = QFileInfo(folder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath(); // empty when the file does not exist
    // The link test needs the path as given, as the canonical one has already followed the link. A
    // missing folder or file resolves to an empty path and is refused here.
    if (path.isEmpty() || folderPath.isEmpty() || canonical.isEmpty() || file.isSymLink())
        return false;
    const QFileInfo resolved(canonical);
    return resolved.isFile() && resolved.absolutePath() == folderPath && ownName.match(resolved.fileName()).hasMatch();
}

void deleteIfOwn(const QString& path, const QString& folder)
{
    if (isOwn(path, folder))
        QFile::remove(QFileInfo(path).canonicalFilePath());
}

} // namespace background_files

namespace {

constexpr int transparencySteps = 20;

// Runs on a worker: large pictures take a while to decode and encode.
bool copyBackground(const QString& source, const QString& folder, const QString& target)
{
    // The largest int leaves the height unlimited, so only the width bounds the copy.
    return QDir().mkpath(folder)
           && writeJpegCopy(source, target, QSize(background_files::maxWidth, std::numeric_limits<int>::max()));
}

} // namespace

BackgroundController::BackgroundController(QObject* parent) : QObject(parent) {}

void BackgroundController::setPrefs(UiPrefs* prefs)
{
    if (!rewire(this, _prefs, prefs, &UiPrefs::changed, &BackgroundController::changed))
        return;
    emit prefsChanged();
    emit changed();
}

void BackgroundController::setStore(AppStore* store)
{
    if (_store == store)
        return;
    // The getters read the preferences alone, so changed() is not needed; the store only supplies
    // the folder.
    _store = store;
    emit storeChanged();
}

QString BackgroundController::folder() const { return _store ? _store->files().documentsDir() : QString(); }

bool BackgroundController::present() const { return _prefs && !_prefs->bgPath().isEmpty(); }

bool BackgroundController::shown() const { return present() && _prefs->bgEnabled(); }

QString BackgroundController::subtitle() const { return present() ? u"背景图铺满全局"_s : u"从相册选择背景图"_s; }

double BackgroundController::transparency() const
{
    // The clamp keeps a stored opacity outside 0 … 1 from pushing the slider off its range.
    return _prefs ? std::clamp(1.0 - _prefs->bgOpacity(), 0.0, 1.0) : 0.0;
}

// Rounded, as a product such as 0.65 * 100 may land just below the whole number and would be cut
// to 64.
QString BackgroundController::percentText() const { return QString::number(std::lround(transparency() * 100)) + u'%'; }

void BackgroundController::setShown(bool on)
{
    if (!present())
        return;
    Haptics::current().selectionClick();
    _prefs->setBgEnabled(on);
}

void BackgroundController::setTransparency(double transparency)
{
    // NaN would pass through both the clamp and the rounding and end up stored.
    if (!_prefs || std::isnan(transparency))
        return;
    // The slider moves in twentieths; the stored opacity keeps to them too.
    const double step = std::round(std::clamp(transparency, 0.0, 1.0) * transparencySteps);
    // For 0.33 the step is round(6.6) = 7, and (20 - 7) / 20 stores an opacity of 0.65.
    _prefs->setBgOpacity((transparencySteps - step) / transparencySteps);
}

void BackgroundController::pick()
{
    if (_busy || !_prefs || !_store)
        return;
    Haptics::current().selectionClick();
    // Each way out has to lower this again, or no further choice could start: the failure
    // callback, an empty answer and every end of copyPicked().
    setBusy(true);
    // The answer comes only while this controller (and so its sheet) is still there.
    FilePicker::current().pick(
        FilePicker::Kind::images, false, this, [this](const QStringList& paths) { takePicked(paths); },
        [this] {
            emit toastRequested(failedText);
            setBusy(false);
        });
}

void BackgroundController::takePicked(const QStringList& paths)
{
    // The preferences and the store are checked again, as either may have gone while the picker
    // was open.
    if (paths.isEmpty() || !_prefs || !_store) {
        setBusy(false);
        return;
    }
    (void)copyPicked(paths.first());
}

// The source is taken by value because the coroutine goes on after the caller's list is gone.
QCoro::Task<void> BackgroundController::copyPicked(QString source)
{
    // Folder and target are fixed before the wait, so the clean-up afterwards does not depend on
    // the store still being there.
    const QString folder = this->folder();
    const QString target = background_files::pathFor(folder, Clock::current().nowMs());
    QPointer<BackgroundController> self(this);
    const bool copied = co_await QtConcurrent::run(copyBackground, source, folder, target);
    if (!self || !_prefs) {
        // The sheet closed meanwhile: the copy belongs to nothing.
        if (copied)
            QFile::remove(target);
        if (self)
            setBusy(false);
        co_return;
    }
    if (!copied) {
        emit toastRequested(failedText);
        setBusy(false);
        co_return;
    }
    const QString old = _prefs->bgPath();
    _prefs->setBgPath(target);
    _prefs->setBgEnabled(true);
    // Two copies within the same millisecond share one name; deleting the old one would then
    // delete the new picture.
    if (!old.isEmpty() && old != target)
        background_files::deleteIfOwn(old, folder);
    setBusy(false);
}

void BackgroundController::clear()
{
    if (!_prefs)
        return;
    Haptics::current().selectionClick();
    _prefs->setBgEnabled(false);
    // Remembered before the preference is emptied, as the deletion below still needs it. Without a
    // store the folder is empty, so isOwn() refuses and the file stays.
    const QString old = _prefs->bgPath();
    _prefs->setBgPath(QString());
    if (!old.isEmpty())
        background_files::deleteIfOwn(old, folder());
}

void BackgroundController::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}

} // namespace veyra
