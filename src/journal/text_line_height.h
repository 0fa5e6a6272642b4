#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// Sets every line of a TextEdit's document `pixels` apart, as Text's fixed line height does:
// TextEdit has no line height of its own, and a proportional one would multiply the font's own
// line spacing, which is already well above its size for Chinese text. Follows each new text.
class TextLineHeight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(qreal pixels READ pixels WRITE setPixels NOTIFY pixelsChanged)

public:
    explicit TextLineHeight(QObject* parent = nullptr);

    [[nodiscard]] QQuickTextDocument* document() const { return _document; }
    void setDocument(QQuickTextDocument* document);
    [[nodiscard]] qreal pixels() const { return _pixels; }
    void setPixels(qreal pixels);

signals:
    void documentChanged();
    void pixelsChanged();

private:
    void apply();

    QPointer<QQuickTextDocument> _document;
    QPointer<QTextDocument> _text;
    qreal _pixels = 0;
    bool _applying = false;
};

} // namespace veyra
