#include "lists/item_attachment_copies.h"

#include "desktop/external_opener.h"

#include <QRegularExpression>
#include <QUrl>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QStringList copyIntoItemAttachments(const AppStore& store, const QStringList& sources, qsizetype limit)
{
    QStringList copies;
    for (const QString& source : sources) {
        if (limit >= 0 && copies.size() >= limit)
            break;
        if (const std::optional<QString> copy = store.files().copyIntoAppDir(source, itemAttachmentsFolder()))
            copies.append(*copy);
    }
    return copies;
}

void discardUnusedItemAttachments(AppStore& store, const QStringList& paths)
{
    store._cleanupAttachments(paths, itemAttachmentsFolder());
}

bool isImageAttachment(const QString& path)
{
    const QString lower = path.toLower();
    for (const QString& extension : {u".png"_s, u".jpg"_s, u".jpeg"_s, u".webp"_s, u".gif"_s}) {
        if (lower.endsWith(extension))
            return true;
    }
    return false;
}

QString attachmentFileName(const QString& path)
{
    const QString afterBackslash = path.mid(path.lastIndexOf(u'\\') + 1);
    return afterBackslash.mid(afterBackslash.lastIndexOf(u'/') + 1);
}

QString attachmentShownName(const QString& path)
{
    // The copy's time in microseconds in base 36 has ten digits from 1973 to 2083.
    static const QRegularExpression copyPrefix(u"^[0-9a-z]{10}_(?=.)"_s);
    return attachmentFileName(path).remove(copyPrefix);
}

QVariantMap attachmentEntry(const AppStore& store, const QString& path)
{
    // A path of a synced document may name a file of another machine or outside the application's
    // files: such a file gets no thumbnail.
    const ExternalOpener ownFiles({store.files().folderPath(itemAttachmentsFolder())}, {});
    const bool own = ownFiles.mayOpen(path);
    const bool image = isImageAttachment(path);
    return {
        {u"path"_s, path},
        {u"name"_s, attachmentShownName(path)},
        {u"image"_s, image},
        // Any other file would be decoded as a picture, and fail, for a thumbnail never shown.
        {u"url"_s, own && image ? QUrl::fromLocalFile(path).toString() : QString()},
    };
}

} // namespace veyra
