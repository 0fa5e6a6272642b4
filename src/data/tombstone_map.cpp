/*
 * Turns the tombstone map into sorted JSON text and back. Decoding tries the tape parser first and
 * QJsonDocument when that gives nothing; a generic lambda applies the same entry rules to both
 * results.
 */
#include "data/tombstone_map.h"

#include "data/json_readers.h"
#include "data/json_tape.h"
#include "data/json_text_writer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace veyra {

QByteArray encodeTombstones(const TombstoneMap& tombstones)
{
    JsonTextWriter out(tombstones.size() * 40);
    writeTombstones(out, tombstones);
    return out.take();
}

void writeTombstones(JsonTextWriter& out, const TombstoneMap& tombstones)
{
    // QHash has no stable order, so without the sort equal maps could give different text.
    QStringList keys = tombstones.keys();
    std::sort(keys.begin(), keys.end());
    out.startObject();
    for (const QString& key : keys) {
        out.key(key);
        out.value(tombstones.value(key));
    }
    out.endObject();
}

std::optional<TombstoneMap> decodeTombstones(const QByteArray& text)
{
    const auto read = [](const auto& map) {
        TombstoneMap tombstones;
        tombstones.reserve(map.size());
        for (auto it = map.begin(); it != map.end(); ++it) {
            // One unreadable entry must not cost the others: deleted things would come back.
            if (it.value().isDouble())
                tombstones.insert(it.key(), jsonToInt(it.value()));
        }
        return tombstones;
    };
    if (const std::optional<JsonTape> tape = JsonTape::parse(text)) {
        // A parsed root that is no object ends here without trying QJsonDocument; an empty object
        // gives an empty map, not nothing.
        if (!tape->root().isObject())
            return std::nullopt;
        return read(tape->root().toObject());
    }
    const QJsonDocument document = QJsonDocument::fromJson(JsonTape::withNumbersInRange(text));
    if (!document.isObject())
        return std::nullopt;
    return read(document.object());
}

} // namespace veyra
