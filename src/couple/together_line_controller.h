#pragma once

#include "sync/sync_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The days together under the partner's name and the sheet that sets or clears the custom
// anniversary, which the engine shares with the partner. Without an anniversary the days count
// from the pairing.
class TogetherLineController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY changed)
    // Below 1 the line is not shown.
    Q_PROPERTY(int days READ days NOTIFY changed)
    Q_PROPERTY(bool hasAnniversary READ hasAnniversary NOTIFY changed)
    // The sheet's muted line: the anniversary, the pairing date or "尚未记录起始日".
    Q_PROPERTY(QString startLine READ startLine NOTIFY changed)
    // The date picker's range and first shown day, as date keys.
    Q_PROPERTY(QString pickerFirst READ pickerFirst NOTIFY changed)
    Q_PROPERTY(QString pickerLast READ pickerLast NOTIFY changed)
    Q_PROPERTY(QString pickerInitial READ pickerInitial NOTIFY changed)

public:
    explicit TogetherLineController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] int days() const { return _sync ? _sync->togetherDays() : 0; }
    [[nodiscard]] bool hasAnniversary() const { return _sync && !_sync->anniversary.isEmpty(); }
    [[nodiscard]] QString startLine() const;
    [[nodiscard]] QString pickerFirst() const;
    [[nodiscard]] QString pickerLast() const;
    [[nodiscard]] QString pickerInitial() const;

    // The picked day becomes the anniversary for both; a toast tells how it went.
    Q_INVOKABLE void setAnniversary(const QString& dayKey) { (void)setAnniversaryNow(dayKey); }
    QCoro::Task<void> setAnniversaryNow(QString dayKey);
    // Back to counting from the pairing; nothing is said either way.
    Q_INVOKABLE void clearAnniversary() { (void)clearAnniversaryNow(); }
    QCoro::Task<void> clearAnniversaryNow();

signals:
    void changed();

private:
    // The pairing day's key; empty when the pairing time is not known.
    [[nodiscard]] QString pairingKey() const;

    QPointer<SyncService> _sync;
};

} // namespace veyra
