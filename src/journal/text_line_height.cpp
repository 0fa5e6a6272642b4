/*
 * Applies a fixed line height to a text document, and again after each change of its contents. A
 * new document or pixel value also goes through apply(), which does nothing until both a document
 * and a positive height are set, so the two properties may be set in either order.
 */
#include "journal/text_line_height.h"

#include <QTextBlockFormat>
#include <QTextCursor>

namespace veyra {

TextLineHeight::TextLineHeight(QObject* parent) : QObject(parent) {}

void TextLineHeight::setDocument(QQuickTextDocument* document)
{
    if (_document == document)
        return;
    // Without this, edits of the former document would still trigger apply() on the new one.
    if (_text)
        disconnect(_text, nullptr, this, nullptr);
    _document = document;
    _text = document ? document->textDocument() : nullptr;
    if (_text)
        connect(_text, &QTextDocument::contentsChanged, this, &TextLineHeight::apply);
    apply();
    emit documentChanged();
}

void TextLineHeight::setPixels(qreal pixels)
{
    if (qFuzzyCompare(_pixels, pixels))
        return;
    _pixels = pixels;
    apply();
    emit pixelsChanged();
}

void TextLineHeight::apply()
{
    // The format change below is itself a change of the contents.
    if (!_text || _pixels <= 0 || _applying)
        return;
    _applying = true;
    QTextCursor cursor(_text);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(_pixels, QTextBlockFormat::FixedHeight);
    // Merging sets only the line height and leaves the blocks' other format properties as they
    // are.
    cursor.mergeBlockFormat(format);
    _applying = false;
}

} // namespace veyra
