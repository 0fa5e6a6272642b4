#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace veyra {

// How a share reached the desktop.
enum class ShareRoute {
    failed,    // nothing was handed on; `error` says why
    portal,    // the desktop portal offered its own chooser of applications
    clipboard, // the content is on the clipboard (a file's folder is opened beside it)
};

struct ShareOutcome {
    ShareRoute route = ShareRoute::failed;
    QString error;

    [[nodiscard]] bool ok() const { return route != ShareRoute::failed; }
};

// Handing a file or a text to other applications. Linux has no share sheet: a file goes to the
// desktop portal's application chooser where the desktop offers one, otherwise to the clipboard
// with its folder opened; a text goes to the clipboard. Tests install a recording layer.
class DesktopShare {
public:
    virtual ~DesktopShare() = default;

    // The file must stay in place until the receiving application has read it.
    virtual QCoro::Task<ShareOutcome> shareFile(QString path, QString mimeType) = 0;
    virtual QCoro::Task<ShareOutcome> shareText(QString text, QString subject) = 0;

    [[nodiscard]] static DesktopShare& current();
    // Installs a layer for the whole process; nullptr restores the desktop's.
    static void setCurrent(DesktopShare* share);
};

} // namespace veyra
