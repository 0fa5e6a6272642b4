#pragma once

#include "data/json_text_writer.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

namespace veyra {

// The stored form every trash shares: a deleted record, where it stood and when it went, as
// {"at": ms, <record>: {…}, <origin>: "…"}. Both names sort after "at".
struct TrashJsonNames {
    QLatin1StringView record;
    QLatin1StringView origin;
};

template <typename Record>
[[nodiscard]] QJsonObject trashToJson(TrashJsonNames names, const Record& record, const QString& origin, qint64 at)
{
    return {
        {names.origin, origin},
        {names.record, record.toJson()},
        {QLatin1StringView("at"), at},
    };
}

// The members in QJsonObject's key order, as the record writers write them.
template <typename Record>
void writeTrashJson(JsonTextWriter& out, TrashJsonNames names, const Record& record, const QString& origin, qint64 at)
{
    const auto writeRecord = [&] {
        out.key(names.record);
        record.writeJson(out);
    };
    out.startObject();
    out.member(QLatin1StringView("at"), at);
    if (names.record < names.origin)
        writeRecord();
    out.member(names.origin, origin);
    if (names.origin < names.record)
        writeRecord();
    out.endObject();
}

} // namespace veyra
