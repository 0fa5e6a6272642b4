#pragma once

#include "data/app_store.h"
#include "plan/day_view_task_model.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace veyra {

class PrefsStore;

// Yesterday's unfinished one-off tasks, offered once a day to move to today.
namespace YesterdayOffer {

// The tasks of the calendar day before `today` that are not done and do not repeat, in the
// store's order for that day.
[[nodiscard]] QList<PlanTask> candidates(const AppStore& store, QDate today);

// Whether to offer today: not yet offered today and something to offer. Offering counts as soon
// as it is decided (the day is written first), so closing the dialog in any way ends the day's
// offer; a day with nothing to offer writes nothing.
QCoro::Task<bool> claim(PrefsStore& prefs, const AppStore& store, QDate today);

} // namespace YesterdayOffer

// The day's offer as the running program makes it: looked at once the window shows, when the
// home shell comes up and on each new day, made at most once a day, and shown in one dialog at a
// time. A look while there is nowhere to show the dialog leaves the day's offer to a later look. A look asked for while a
// dialog is open (the day turned twice under it, or turned and the machine woke) waits until the
// dialog closes, so the next dialog offers what is yesterday's by then, not a second one on top.
class YesterdayOfferDesk : public QObject {
    Q_OBJECT

public:
    // `canShow` says whether there is a window to show the dialog in now.
    YesterdayOfferDesk(PrefsStore& prefs, const AppStore& store, std::function<bool()> canShow,
                       QObject* parent = nullptr);
    ~YesterdayOfferDesk() override;

    // Emits due() when today's offer is to be made now.
    QCoro::Task<void> look();

    // The desk of the running program, told of the dialogs that open and close; none in tests
    // that make dialogs alone.
    [[nodiscard]] static YesterdayOfferDesk* current();
    // Counted by the dialogs' controllers for as long as each lives.
    void dialogOpened() { ++_openDialogs; }
    void dialogClosed();

signals:
    // Open the dialog.
    void due();

private:
    void lookAgainIfAsked();

    PrefsStore& _prefs;
    const AppStore& _store;
    std::function<bool()> _canShow;
    int _openDialogs = 0;
    bool _looking = false;
    bool _lookAsked = false;
};

// The carry-over dialog: yesterday's candidates, which of them are ticked (all at first), and
// the move of the ticked ones to today. The candidates are taken once, when the store is set.
class YesterdayDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::DayViewTaskModel* candidates READ candidates CONSTANT)
    // "昨天还有 3 项没完成"; "3月4日还有 3 项没完成" once the day has turned under the open dialog.
    Q_PROPERTY(QString title READ title NOTIFY candidatesChanged)
    // "勾选后移到今天（3月7日）".
    Q_PROPERTY(QString hint READ hint NOTIFY candidatesChanged)
    Q_PROPERTY(QStringList selectedIds READ selectedIds NOTIFY selectionChanged)
    Q_PROPERTY(bool canMove READ canMove NOTIFY selectionChanged)

public:
    explicit YesterdayDialogController(QObject* parent = nullptr);
    ~YesterdayDialogController() override;

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] DayViewTaskModel* candidates() { return &_candidates; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QStringList selectedIds() const;
    [[nodiscard]] bool canMove() const { return !_selected.isEmpty(); }

    Q_INVOKABLE void setSelected(const QString& taskId, bool selected);
    // Moves the ticked candidates to today; false when none is ticked.
    Q_INVOKABLE bool moveSelected();

signals:
    void storeChanged();
    void candidatesChanged();
    void selectionChanged();

private:
    QPointer<YesterdayOfferDesk> _desk;
    QPointer<AppStore> _store;
    QDate _yesterday;
    DayViewTaskModel _candidates;
    QSet<QString> _selected;
};

} // namespace veyra
