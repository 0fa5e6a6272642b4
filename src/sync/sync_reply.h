#pragma once

#include "data/json_tape.h"

#include <QJsonObject>

#include <memory>

namespace veyra {

// The result of a "sync" action. Its cloud copy and the other devices' snapshots carry tens of
// megabytes of envelope text, so they are read straight from the tape the reply was parsed into;
// every other member is in `fields`, as the engine reads the results of all actions.
class SyncReply {
public:
    SyncReply() = default;

    // The result as parsed from the reply's text.
    [[nodiscard]] static SyncReply fromTape(std::shared_ptr<const JsonTape> tape, TapeValue result);
    // The result as QJsonDocument read it, for texts the tape refuses: the snapshots are written
    // out and read into a tape of their own.
    [[nodiscard]] static SyncReply fromJson(const QJsonValue& result);

    [[nodiscard]] bool isObject() const { return _isObject; }
    // The members other than the two below.
    [[nodiscard]] const QJsonObject& fields() const { return _fields; }
    // "serverSnapshot" and "deviceSnapshots"; undefined when the result has none.
    [[nodiscard]] TapeValue serverSnapshot() const { return _serverSnapshot; }
    [[nodiscard]] TapeValue deviceSnapshots() const { return _deviceSnapshots; }

private:
    std::shared_ptr<const JsonTape> _tape; // what the snapshot values point into
    QJsonObject _fields;
    TapeValue _serverSnapshot;
    TapeValue _deviceSnapshots;
    bool _isObject = false;
};

} // namespace veyra
