#pragma once

#include "data/recovery_copy.h"

#include <QList>
#include <QObject>
#include <QString>

namespace veyra {

class AppStore;

// What becomes of changes that the store cannot save before the session ends: at quit they go
// into a recovery copy, and the next start takes them back into the document. The places are
// tried in order; the first lies beside the preferences store, the later ones serve when that
// folder cannot be written.
class UnsavedChanges : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        saved, // every change is in the store
        kept,  // the store could not take them; they wait in a recovery copy (keptAt)
        lost,  // neither the store nor any place for a copy could take them
    };
    Q_ENUM(Outcome)

    UnsavedChanges(AppStore& store, QList<RecoveryCopy> places, QObject* parent = nullptr);

    // At start, once the store has loaded: merges every readable copy into the document as a
    // device merge would (the newer edit and the later deletion win), then saves it. A copy is
    // deleted once that save is durable. Whether anything came back.
    bool restore();

    // At quit, once nothing changes the document any more: the store's final flush, then a copy
    // of what it could not save.
    Outcome finish();
    // Where finish kept the changes; empty unless it did.
    [[nodiscard]] const QString& keptAt() const { return _keptAt; }

private:
    AppStore& _store;
    QList<RecoveryCopy> _places;
    QList<RecoveryCopy> _restored; // copies whose content is merged and not yet durable
    QString _keptAt;
};

} // namespace veyra
