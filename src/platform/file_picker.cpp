/*
 * Takes requests for files from views to whatever shows the dialog, and carries each reply back by
 * number. pick() files the callbacks under a fresh request number and calls open(); answer() or
 * fail() later takes them out of the same table, so a request is settled at most once and a second
 * reply finds nothing to run.
 */
#include "platform/file_picker.h"

#include <QDir>
#include <QMetaMethod>
#include <QStandardPaths>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

FilePicker* installedPicker = nullptr;

} // namespace

FilePicker::FilePicker(QObject* parent) : QObject(parent) {}

FilePicker& FilePicker::current()
{
    static FilePicker fallback;
    return installedPicker ? *installedPicker : fallback;
}

void FilePicker::setCurrent(FilePicker* picker) { installedPicker = picker; }

QStringList FilePicker::nameFilters(Kind kind)
{
    switch (kind) {
    case Kind::images: return {u"图片 (*.png *.jpg *.jpeg *.webp *.gif)"_s};
    case Kind::textFiles: return {u"文本文件 (*.txt *.md *.csv *.log *.json)"_s};
    case Kind::anyFile: break;
    }
    return {u"文件 (*)"_s};
}

QUrl FilePicker::startFolder(Kind kind)
{
    const auto location = kind == Kind::images ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation;
    const QString folder = QStandardPaths::writableLocation(location);
    // The empty name is tested first because QDir takes an empty path for the working directory,
    // which would pass as existing.
    return QUrl::fromLocalFile(folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder);
}

void FilePicker::preferDesktopDialogs()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The portal's theme asks the portal for file dialogs only and leaves the rest of the look to
    // the theme the desktop would have given.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
#endif
}

void FilePicker::pick(Kind kind, bool multiple, QObject* context, Answer answer, Failure failure)
{
    // Filed before open(), which can settle the request at once: with no host connected it calls
    // fail() from inside pick().
    const int request = ++_lastRequest;
    _pending.insert(request, Pending{context, std::move(answer), std::move(failure)});
    open(request, kind, multiple);
}

void FilePicker::open(int request, Kind kind, bool multiple)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&FilePicker::requested))) {
        fail(request);
        return;
    }
    emit requested(request, kind, multiple);
}

void FilePicker::answer(int request, const QList<QUrl>& chosen)
{
    QStringList paths;
    for (const QUrl& url : chosen) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    // An empty list is a cancel and goes on as an answer; a choice without a single local file is
    // a failure. From one local file and one remote URL, only the local path is passed on.
    if (paths.isEmpty() && !chosen.isEmpty())
        fail(request);
    else
        answerPaths(request, paths);
}

void FilePicker::fail(int request)
{
    // take() empties the slot before a callback runs, so the callback may call pick() again. An
    // unknown number yields a default entry, whose null context ends the call.
    const Pending pending = _pending.take(request);
    if (!pending.context)
        return;
    if (pending.failure)
        pending.failure();
    else if (pending.answer)
        pending.answer({});
}

void FilePicker::answerPaths(int request, const QStringList& paths)
{
    const Pending pending = _pending.take(request);
    if (pending.context && pending.answer)
        pending.answer(paths);
}

} // namespace veyra
