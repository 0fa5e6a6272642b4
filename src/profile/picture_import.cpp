/*
 * Decodes a picture, turns it upright, shrinks it into the bounds and stores it as a JPEG. The
 * size is checked twice: before decoding, against the stored sides, and after it, against the
 * picture as turned.
 */
#include "profile/picture_import.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace veyra {

bool importPictureAsJpeg(const QString& source, const QString& target, QSize bounds)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // The bounds hold for the picture as shown, which a quarter turn transposes.
    const QSize storedBounds = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
        ? bounds.transposed() : bounds;
    // For a stored 4000x3000 with a quarter turn and bounds of 1000x500, the stored bounds are
    // 500x1000: it decodes to 500x375 and shows as 375x500.
    if (stored.isValid() && (stored.width() > storedBounds.width() || stored.height() > storedBounds.height()))
        reader.setScaledSize(stored.scaled(storedBounds, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull())
        return false;
    // Catches pictures whose size the reader could not tell beforehand, which were decoded
    // unscaled.
    if (picture.width() > bounds.width() || picture.height() > bounds.height())
        picture = picture.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // JPEG has no transparency: what shows through is white.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    // The JPEG goes to a temporary file first; a file already at the target stays until commit()
    // replaces it.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(90);
    if (!writer.write(flat)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace veyra
