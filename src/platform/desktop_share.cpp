/*
 * Hands files and texts to other applications. A file is first offered to the desktop portal; if
 * it cannot be opened or the portal answers with an error, it goes to the clipboard instead. A
 * text goes straight to the clipboard. Callers reach the layer through current(), which prefers an
 * installed one over the built-in one.
 */
#include "platform/desktop_share.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QUrl>

#include <QCoroDBusPendingCall>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcShare, "veyra.platform.share")

constexpr int portalTimeoutMs = 10'000;

class PortalShare final : public DesktopShare {
public:
    QCoro::Task<ShareOutcome> shareFile(QString path, QString mimeType) override
    {
        // Named: g++ 12 breaks the frame of a coroutine without variables that awaits in a condition.
        const bool opened = co_await _openWithPortal(path);
        if (opened)
            co_return ShareOutcome{ShareRoute::portal, {}};
        co_return _fileToClipboard(path, mimeType);
    }

    QCoro::Task<ShareOutcome> shareText(QString text, QString /*subject*/) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            co_return ShareOutcome{ShareRoute::failed, u"没有剪贴板"_s};
        clipboard->setText(text);
        co_return ShareOutcome{ShareRoute::clipboard, {}};
    }

private:
    // The portal's "open with" chooser lets the user pick the application that receives the file.
    static QCoro::Task<bool> _openWithPortal(QString path)
    {
        // Lives in the coroutine's frame, so the file stays open across the wait below.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            co_return false;
        QDBusMessage call
            = QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s, u"/org/freedesktop/portal/desktop"_s,
                                             u"org.freedesktop.portal.OpenURI"_s, u"OpenFile"_s);
        // The message carries its own duplicate of the descriptor. "ask" requests the chooser even
        // where a default application is set.
        call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(file.handle()))
             << QVariantMap{{u"ask"_s, true}};
        const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, portalTimeoutMs);
        const QDBusMessage reply = co_await pending;
        // No answer within the 10 seconds is also reported as an error, so a silent portal leads
        // to the clipboard too.
        if (reply.type() == QDBusMessage::ErrorMessage) {
            qCDebug(lcShare) << "the desktop portal does not open files:" << reply.errorName();
            co_return false;
        }
        co_return true;
    }

    static ShareOutcome _fileToClipboard(const QString& path, const QString& mimeType)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return {ShareRoute::failed, u"没有剪贴板"_s};
        // Not freed here: the clipboard takes ownership in setMimeData().
        auto* content = new QMimeData;
        const QUrl url = QUrl::fromLocalFile(path);
        content->setUrls({url});
        // The picture itself goes beside the file's URL, for programs that paste images but not
        // files. A file that does not decode leaves just the URL.
        if (mimeType.startsWith(u"image/"_s)) {
            const QImage image(path);
            if (!image.isNull())
                content->setImageData(image);
        }
        clipboard->setMimeData(content);
        // For /a/b.png this opens /a. The outcome does not depend on it, as the content is already
        // on the clipboard.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        return {ShareRoute::clipboard, {}};
    }
};

DesktopShare* installedShare = nullptr;

} // namespace

DesktopShare& DesktopShare::current()
{
    // Built at the first call and kept until the program ends, so the reference stays valid.
    static PortalShare portal;
    return installedShare ? *installedShare : portal;
}

// Only the pointer is kept: the caller owns the layer and must reset this before destroying it.
void DesktopShare::setCurrent(DesktopShare* share) { installedShare = share; }

} // namespace veyra
