/*
 * Loads a picture when its path changes and paints it clipped to the ellipse that fills the item,
 * which is a circle when the item is square.
 */
#include "components/circle_image.h"

#include <QPainter>
#include <QPainterPath>

namespace veyra {

CircleImage::CircleImage(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void CircleImage::setPath(const QString& path)
{
    if (_path == path)
        return;
    _path = path;
    // Loaded before pathChanged, because loaded shares that signal and is read from the image.
    _image = path.isEmpty() ? QImage() : QImage(path);
    emit pathChanged();
    update();
}

void CircleImage::paint(QPainter* painter)
{
    if (_image.isNull())
        return;
    const QRectF box = boundingRect();
    QPainterPath circle;
    circle.addEllipse(box);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(circle);
    // Cover: scale the shorter side to the box and centre the rest.
    const QSizeF scaled = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // A 200x100 picture in a 50x50 box scales to 100x50 and starts at x = -25; the clip cuts off
    // the overhang.
    const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    painter->drawImage(target, _image);
}

} // namespace veyra
