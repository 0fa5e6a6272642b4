#pragma once

#include <QImage>
#include <QQuickPaintedItem>

namespace veyra {

// A local picture cut to a circle, scaled to cover it. Drawn with the painter, so it needs no
// shader effect and looks the same on every renderer.
class CircleImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // False when the path is empty or names no readable picture.
    Q_PROPERTY(bool loaded READ loaded NOTIFY pathChanged)

public:
    explicit CircleImage(QQuickItem* parent = nullptr);

    [[nodiscard]] QString path() const { return _path; }
    void setPath(const QString& path);
    [[nodiscard]] bool loaded() const { return !_image.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void pathChanged();

private:
    QString _path;
    QImage _image;
};

} // namespace veyra
