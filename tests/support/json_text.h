#pragma once

#include <QJsonDocument>
#include <QJsonObject>

namespace veyra::test {

// The object of a JSON text written in a test.
inline QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// The compact text of an object, as the store compares and saves it.
inline QByteArray text(const QJsonObject& json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

} // namespace veyra::test
