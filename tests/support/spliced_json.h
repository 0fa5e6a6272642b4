#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace veyra::test {

// A JSON object whose members are values, and texts of JSON values written into it as they
// stand: a server hands a snapshot on as it was sent, without reading and writing megabytes of
// it again. A text comes in pieces, which are shared, not copied, until the whole is written out;
// the texts are taken to be well-formed JSON.
struct SplicedJson {
    QJsonObject values;
    QList<std::pair<QString, QByteArrayList>> texts; // after the values, in this order

    // The compact text of the whole object, in pieces.
    [[nodiscard]] QByteArrayList pieces() const;
    // The whole object, its texts read; for whoever wants to look inside them.
    [[nodiscard]] QJsonObject object() const;

    // The pieces of an array of these elements.
    [[nodiscard]] static QByteArrayList arrayOf(const QList<QByteArrayList>& elements);
    // Writes the pieces over what `text` held, in its buffer when it has room and is not shared.
    static void writeInto(QByteArray& text, const QByteArrayList& pieces);
};

} // namespace veyra::test
