/*
 * Assembles JSON text from serialised values and ready-made member texts, keeping it as a list of
 * pieces. The list of one object can serve as an array element, and the bytes are joined only when
 * written into a buffer. Reading an object back parses each text instead.
 */
#include "support/spliced_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <numeric>

namespace veyra::test {

namespace {

// The compact text of one value, a lone string included.
QByteArray compactText(const QJsonValue& value)
{
    // A document holds only an array or an object at its top, so the value is wrapped and the
    // brackets cut off: ["a"] leaves "a".
    const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return inArray.mid(1, inArray.size() - 2);
}

QJsonValue valueOf(const QByteArrayList& pieces)
{
    return QJsonDocument::fromJson('[' + pieces.join() + ']').array().first();
}

} // namespace

QByteArrayList SplicedJson::pieces() const
{
    QByteArray opening = QJsonDocument(values).toJson(QJsonDocument::Compact);
    opening.chop(1); // the closing brace
    QByteArrayList pieces{opening};
    for (const auto& [key, text] : texts) {
        // Without values the opening is just {, so the first text gets no comma; later ones do.
        pieces.append((pieces.size() > 1 || !values.isEmpty() ? "," : "") + compactText(key) + ':');
        pieces.append(text);
    }
    pieces.append("}");
    return pieces;
}

QJsonObject SplicedJson::object() const
{
    QJsonObject whole = values;
    for (const auto& [key, text] : texts)
        whole.insert(key, valueOf(text));
    return whole;
}

QByteArrayList SplicedJson::arrayOf(const QList<QByteArrayList>& elements)
{
    QByteArrayList pieces{"["};
    for (const QByteArrayList& element : elements) {
        if (pieces.size() > 1)
            pieces.append(",");
        pieces.append(element);
    }
    pieces.append("]");
    return pieces;
}

void SplicedJson::writeInto(QByteArray& text, const QByteArrayList& pieces)
{
    // Unlike clear(), resize(0) keeps an unshared buffer's capacity for reuse.
    text.resize(0);
    text.reserve(std::accumulate(pieces.cbegin(), pieces.cend(), qsizetype(0),
                                 [](qsizetype size, const QByteArray& piece) { return size + piece.size(); }));
    for (const QByteArray& piece : pieces)
        text.append(piece);
}

} // namespace veyra::test
