/*
 * Carries unsaved changes over to the next session: `restore` merges the recovery copies into the
 * store at start, and `finish` writes a copy at quit if the store's last flush fails. Restored
 * copies are removed only after a save that covers them, so a session that ends earlier leaves
 * them for another merge.
 */
#include "data/unsaved_changes.h"

#include "data/app_store.h"
#include "data/store_logging.h"

#include <QDebug>

namespace veyra {

UnsavedChanges::UnsavedChanges(AppStore& store, QList<RecoveryCopy> places, QObject* parent)
    : QObject(parent), _store(store), _places(std::move(places))
{
}

bool UnsavedChanges::restore()
{
    for (const RecoveryCopy& place : std::as_const(_places)) {
        std::optional<RecoveryCopy::Content> kept = place.read();
        if (!kept)
            continue;
        auto [document, tombstones]
            = AppStore::mergeAppData(_store.data(), _store.tombs(), kept->tombstones, kept->document);
        _store.setTombs(std::move(tombstones));
        _store.replaceData(std::move(document));
        _restored.append(place);
        qCInfo(lcStore) << "unsaved changes of an earlier session restored from" << place.path();
    }
    if (_restored.isEmpty())
        return false;
    // Read after the last replaceData, so the step covers every merged copy: with step 7, saved(6)
    // leaves the files alone and saved(7) or higher discards them.
    const quint64 step = _store.changeSteps();
    connect(&_store, &AppStore::saved, this, [this, step](quint64 durable) {
        if (durable < step)
            return;
        for (const RecoveryCopy& copy : std::as_const(_restored))
            copy.discard();
        _restored.clear();
    });
    return true;
}

UnsavedChanges::Outcome UnsavedChanges::finish()
{
    if (_store.waitForSaves())
        return Outcome::saved;
    // The first place that accepts the copy ends the search; a later one is tried only after
    // `keep` fails.
    for (const RecoveryCopy& place : std::as_const(_places)) {
        if (place.keep(_store.data(), _store.tombs())) {
            _keptAt = place.path();
            qCWarning(lcStore) << "the last changes could not be saved; they are kept in" << _keptAt;
            return Outcome::kept;
        }
    }
    qCCritical(lcStore) << "the last changes could not be saved, nor kept in a recovery copy";
    return Outcome::lost;
}

} // namespace veyra
