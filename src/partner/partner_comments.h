#pragma once

#include "sync/couple_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace veyra {

// What the partner-item rows and sheets need of the sync engine: the user's own comments on one
// of the partner's items, and sending a reaction or a note. The wiring hands the views one over
// the live engine; tests hand in their own.
class PartnerComments : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed in by the wiring")

public:
    using QObject::QObject;

    // In the order the engine keeps them (newest first).
    [[nodiscard]] virtual QList<CoupleComment> myCommentsFor(const QString& targetId,
                                                             const QString& targetKind) const = 0;
    // Nothing proves that the partner's items shown are what the partner shared: the rows then
    // carry the "未验证" mark instead of the partner's badge.
    [[nodiscard]] virtual bool partnerUnverified() const { return false; }
    // Completes when the attempt is over, with the failure's message or an empty text on success.
    // Exactly one of `emoji` (a reaction) and a non-empty `text` (a note) is given.
    virtual QCoro::Task<QString> addComment(QString displayTitle, QString targetId, QString targetKind,
                                            std::optional<QString> emoji, QString text)
        = 0;

signals:
    // The comments changed: rows and sheets read them again.
    void changed();
};

// Why a comment could not be sent when no sync engine serves the views.
[[nodiscard]] QString partnerCommentsUnavailable();

} // namespace veyra
