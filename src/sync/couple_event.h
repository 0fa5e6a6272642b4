#pragma once

#include <QString>

#include <optional>

namespace veyra {

// One partner event as the sync engine hands it to the start-up wiring.
struct CoupleEvent {
    QString title;
    QString body;
    bool isMessage = false;      // a board message or a comment
    std::optional<QString> key;  // de-duplication key: "msg:", "cmt:", "sys:", "pairkey:" or "idkey:" and an id

    friend bool operator==(const CoupleEvent&, const CoupleEvent&) = default;
};

} // namespace veyra
