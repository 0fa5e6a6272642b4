#include "profile/picture_copy.h"

#include "util/whole_file.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace veyra {

namespace {

constexpr int jpegQuality = 90;

// The size the picture shows at once upright, shrunk to fit the bounds; never enlarged.
QSize fittedSize(QSize upright, QSize bounds)
{
    if (upright.width() <= bounds.width() && upright.height() <= bounds.height())
        return upright;
    return upright.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

bool writeJpegCopy(const QString& source, const QString& target, QSize bounds)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || qint64(stored.width()) * stored.height() > maxPicturePixels)
        return false;
    // The reader scales the picture as stored and turns it afterwards: a quarter turn swaps the
    // sides the bounds apply to.
    const bool quarterTurn = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize fitted = fittedSize(quarterTurn ? stored.transposed() : stored, bounds);
    reader.setScaledSize(quarterTurn ? fitted.transposed() : fitted);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;

    // JPEG keeps no transparency: transparent parts show white instead of black.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    return writer.write(opaque) && replaceWholeFile(target, jpeg).isEmpty();
}

} // namespace veyra
