#pragma once

#include "data/app_store.h"
#include "habit_card_model.h"
#include "sync/sync_service.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The rules of the habits page: the own habits as cards with this week's strip, the week's
// check-in summary over all of them, the partner's habits while paired, creation and editing
// with their duplicate tests, stepping a day's record with its undo, the card pill's actions and
// reordering. Rebuilt from the store and the couple state on each of their changes; made by QML,
// it builds once, when every property is set.
class HabitsPageController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)

    // The first `cardLimit` own habits in display order: the page raises the limit as the end of
    // its cards comes near the screen, so that opening it makes the cards that show, not one per
    // habit of the document.
    Q_PROPERTY(veyra::HabitCardModel* cards READ cards CONSTANT)
    Q_PROPERTY(int cardLimit READ cardLimit NOTIFY cardLimitChanged)
    // All own habits, with and without a card.
    Q_PROPERTY(int habitCount READ habitCount NOTIFY rebuilt)
    // The partner's habits in their stored order, the first batches of them: the page takes more
    // with takeMorePartnerCards as it does own cards.
    Q_PROPERTY(veyra::HabitCardModel* partnerCards READ partnerCards CONSTANT)
    Q_PROPERTY(int partnerHabitCount READ partnerHabitCount NOTIFY rebuilt)
    // The date keys of this week, Monday first, and today's place among them.
    Q_PROPERTY(QStringList weekDayKeys READ weekDayKeys NOTIFY rebuilt)
    Q_PROPERTY(int todayIndex READ todayIndex NOTIFY rebuilt)
    Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels CONSTANT)
    // The colours offered by the create and edit sheets, six hexadecimal digits each.
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY rebuilt)
    // "本周打卡 5/14", whether every slot is done, and done / total (0 without habits).
    Q_PROPERTY(QString weekSummaryText READ weekSummaryText NOTIFY rebuilt)
    Q_PROPERTY(bool weekComplete READ weekComplete NOTIFY rebuilt)
    Q_PROPERTY(double weekProgress READ weekProgress NOTIFY rebuilt)
    // Paired, with a partner document that holds habits.
    Q_PROPERTY(bool partnerSectionShown READ partnerSectionShown NOTIFY rebuilt)
    // "<name> 的习惯".
    Q_PROPERTY(QString partnerHeader READ partnerHeader NOTIFY rebuilt)
    // The partner's shared part the habits come from is not proven: the section is marked "未验证".
    Q_PROPERTY(bool partnerUnverified READ partnerUnverified NOTIFY rebuilt)

public:
    explicit HabitsPageController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);

    // The cards a page holds as it opens, and how many more each call of takeMoreCards gives.
    static constexpr int cardBatch = 24;

    [[nodiscard]] HabitCardModel* cards() { return &_cards; }
    [[nodiscard]] int cardLimit() const { return _cardLimit; }
    [[nodiscard]] int habitCount() const { return _habitCount; }
    [[nodiscard]] HabitCardModel* partnerCards() { return &_partnerCards; }
    [[nodiscard]] int partnerHabitCount() const { return _partnerHabitCount; }
    [[nodiscard]] QStringList weekDayKeys() const;
    [[nodiscard]] int todayIndex() const { return _today.dayOfWeek() - 1; }
    [[nodiscard]] QStringList weekdayLabels() const;
    [[nodiscard]] static QStringList palette();
    [[nodiscard]] bool empty() const { return _habitCount == 0; }
    [[nodiscard]] QString weekSummaryText() const { return _summary.text(); }
    [[nodiscard]] bool weekComplete() const { return _summary.complete(); }
    [[nodiscard]] double weekProgress() const { return _summary.progress(); }
    [[nodiscard]] bool partnerSectionShown() const { return _partnerCards.count() > 0; }
    [[nodiscard]] QString partnerHeader() const;
    [[nodiscard]] bool partnerUnverified() const { return _sync && _sync->partnerUnverified(); }

    // The create sheet's test: some habit already has exactly this name.
    Q_INVOKABLE [[nodiscard]] bool nameTaken(const QString& name) const;
    // The edit sheet's test: the name is another habit's (its own name is free).
    Q_INVOKABLE [[nodiscard]] bool nameTakenByOther(const QString& habitId, const QString& name) const;
    Q_INVOKABLE void addHabit(const QString& name, const QString& color, const QString& time, bool reminder);
    Q_INVOKABLE void updateHabit(const QString& habitId, const QString& name, const QString& color, const QString& time,
                                 bool reminder);
    // A confirmed deletion starts the card's burn with a light haptic tap; the card deletes the
    // habit once the burn has ended.
    Q_INVOKABLE void burnBegins();
    Q_INVOKABLE void deleteHabit(const QString& habitId);
    // Raises the card limit by a batch while some habit has no card.
    Q_INVOKABLE void takeMoreCards();
    // The same for the partner's habits.
    Q_INVOKABLE void takeMorePartnerCards();
    // Positions in display order, as the drag reports them.
    Q_INVOKABLE void reorder(int from, int to);

    // A tap on a day cell steps its record (none → done → miss → none). The cell shown as today
    // means today, also when the day turned before the strip moved on. The key of the day that
    // became done, so the card celebrates and offers the undo of that day; otherwise empty, with a
    // light haptic tap, and that is all a cell of a card that burns (`locked`) does.
    Q_INVOKABLE QString tapDay(const QString& habitId, const QString& dayKey, bool locked = false);
    // The undo of a check-in: only a day without a record steps to done, so the record goes.
    Q_INVOKABLE void undoCheckIn(const QString& habitId, const QString& dayKey);
    // The pill's check-in: steps today unless it is done already. True when today became done.
    Q_INVOKABLE bool checkInToday(const QString& habitId);
    // The card pill of a habit, in order: "edit", "checkIn" (while today is not done), "delete".
    Q_INVOKABLE [[nodiscard]] QStringList pillActions(const QString& habitId) const;

    void classBegin() override { _completing = true; }
    void componentComplete() override;

signals:
    void storeChanged();
    void syncChanged();
    void rebuilt();
    void cardLimitChanged();

private:
    void rebuild();
    // A rebuild, unless QML is still setting the properties.
    void rebuildWhenComplete();
    [[nodiscard]] bool isDoneOn(const QString& habitId, const QString& dayKey) const;
    // Raises `limit` by a batch while it falls short of `count`; whether it did.
    [[nodiscard]] static bool raiseLimit(int& limit, int count);

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    HabitCardModel _cards{HabitOwner::own};
    HabitCardModel _partnerCards{HabitOwner::partner};
    int _cardLimit = cardBatch;
    int _habitCount = 0;
    int _partnerCardLimit = cardBatch;
    int _partnerHabitCount = 0;
    QDate _today;
    QList<QDate> _weekDays;
    WeekSummary _summary;
    QString _partnerName;
    bool _completing = false;
};

} // namespace veyra
