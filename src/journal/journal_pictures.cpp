/*
 * Takes a picked image into the journal folder by decoding it and encoding it anew as JPEG. The
 * cheap test of the header's size comes first, then the decode, then the name and folder, and the
 * target is only written once the whole JPEG stands in memory. Every failure ends in nullopt.
 */
#include "journal/journal_pictures.h"

#include "util/attachments.h"
#include "util/entity_ids.h"
#include "util/whole_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

std::optional<QString> JournalPictures::copyIn(const AttachmentFiles& files, const QString& sourcePath)
{
    QImageReader reader(sourcePath);
    reader.setAutoTransform(true);
    // The qint64 cast keeps width times height from overflowing int; at 4 bytes a pixel, 8192 x
    // 8192 is exactly 256 MiB and still passes.
    const QSize size = reader.size();
    // Refused from the header alone: a small file can claim a picture of many gigabytes.
    if (!size.isValid() || qint64(size.width()) * size.height() * 4 > maxDecodedBytes)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    const QString folder = files.folderPath(journalImagesFolder());
    const QString baseName = QFileInfo(sourcePath).completeBaseName();
    if (baseName.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    const QString target = QDir(folder).filePath(newTimeId() + u'_' + baseName + u".jpg"_s);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(jpegQuality);
    // JPEG has no transparency: a transparent picture is laid on white, not on black.
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        // The temporary painter ends with this statement, so nothing is painting on opaque any
        // more when the writer reads it.
        QPainter(&opaque).drawImage(0, 0, image);
    }
    if (!writer.write(opaque) || !replaceWholeFile(target, jpeg).isEmpty())
        return std::nullopt;
    return target;
}

} // namespace veyra
