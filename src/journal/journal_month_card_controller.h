#pragma once

#include "journal/journal_month.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppStore;
class SyncService;

// The mood calendar ("心情月历"): one page per month, the month shown, its count of journal
// days and the writing streak. Pages ask for their cells by month index; `revision` moves on
// every change of the journal, the milestones or today, so that shown pages ask again.
class JournalMonthCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The partner's featured milestones are marked too while it reports the couple as paired.
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    // The date key of the day shown in the editor; the card follows it to its month.
    Q_PROPERTY(QString selectedKey READ selectedKey WRITE setSelectedKey NOTIFY selectedKeyChanged)
    // The page of the month shown (year × 12 + month − 1); swiping and the chevrons set it.
    Q_PROPERTY(int monthIndex READ monthIndex WRITE setMonthIndex NOTIFY monthChanged)
    // "2026年9月".
    Q_PROPERTY(QString monthLabel READ monthLabel NOTIFY monthChanged)
    // "本月 5 篇 · 连续 3 天".
    Q_PROPERTY(QString footer READ footer NOTIFY contentChanged)
    Q_PROPERTY(int revision READ revision NOTIFY contentChanged)
    // The month picker's range: from 1,825 calendar days before today to today, as date keys.
    Q_PROPERTY(QString pickerFirstKey READ pickerFirstKey NOTIFY contentChanged)
    Q_PROPERTY(QString pickerLastKey READ pickerLastKey NOTIFY contentChanged)
    // Where the picker opens: the month shown, or today when that month lies ahead.
    Q_PROPERTY(QString pickerStartKey READ pickerStartKey NOTIFY monthChanged)

public:
    static constexpr int pickerDays = 1825;

    explicit JournalMonthCardController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const;
    void setSync(SyncService* sync);
    [[nodiscard]] QString selectedKey() const { return _selectedKey; }
    void setSelectedKey(const QString& key);
    [[nodiscard]] int monthIndex() const { return _monthIndex; }
    void setMonthIndex(int index);
    [[nodiscard]] QString monthLabel() const;
    [[nodiscard]] QString footer() const;
    [[nodiscard]] int revision() const { return _revision; }
    [[nodiscard]] QString pickerFirstKey() const;
    [[nodiscard]] QString pickerLastKey() const;
    [[nodiscard]] QString pickerStartKey() const;

    // The 42 cells of the month with that index, each
    // {day, key, future, today, written, mood, milestoneColor, spoken}; day 0 is a blank cell,
    // mood is "" without one and milestoneColor is "" without a milestone; spoken is what a screen
    // reader reads for the day.
    [[nodiscard]] Q_INVOKABLE QVariantList cellsFor(int monthIndex) const;
    [[nodiscard]] Q_INVOKABLE static int indexOfKey(const QString& dateKey);
    // A tap on a day cell: a day that is not ahead gives a selection haptic and `dayTapped`.
    Q_INVOKABLE void tapDay(const QString& dateKey);

signals:
    void storeChanged();
    void syncChanged();
    void selectedKeyChanged();
    void monthChanged();
    void contentChanged();
    void dayTapped(const QString& dateKey);

private:
    void _refresh();
    void _followDay(QDate today, QDate previous);
    [[nodiscard]] QList<Milestone> _featuredMilestones() const;

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QString _selectedKey;
    int _monthIndex;
    int _revision = 0;
    JournalDays _days;
    // What the cells were last made from besides the days: the milestones that mark them, and today.
    QList<Milestone> _marked;
    QDate _today;
};

} // namespace veyra
