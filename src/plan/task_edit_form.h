#pragma once

#include "ai/ai_pick.h"
#include "data/plan_task.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AiQuickEntry;
class AppStore;

// The values and rules of the sheet that creates or edits one plan task: defaults, the date,
// repeat, time and reminder choices, what may be saved and how, the unsaved-change signature, and
// AI quick entry. It keeps the task's id only and reads the store again when it needs the task.
//
// Every day it names is counted in calendar days from today, so "明天" is tomorrow's date even on
// a day of 23 or 25 hours.
class TaskEditForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ai/ai_quick_entry.h")
    Q_MOC_INCLUDE("data/app_store.h")
    // The store read and changed by the form; set before load().
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    // AI quick entry, or nothing where the application offers none.
    Q_PROPERTY(veyra::AiQuickEntry* aiEntry READ aiEntry WRITE setAiEntry NOTIFY storeChanged)

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    // A date key; empty for a task of the current week.
    Q_PROPERTY(QString date READ date NOTIFY changed)
    // "none", "daily" or "weekly".
    Q_PROPERTY(QString repeat READ repeat NOTIFY changed)
    // 1 = Monday … 7 = Sunday, ascending; only while the repeat is weekly.
    Q_PROPERTY(QList<int> weekdays READ weekdays NOTIFY changed)
    // "HH:mm" or empty.
    Q_PROPERTY(QString start READ start NOTIFY changed)
    Q_PROPERTY(QString end READ end NOTIFY changed)
    // Minutes before the end time; 0 = off. Kept while no end time is set, but saved as 0 then.
    Q_PROPERTY(int remind READ remind NOTIFY changed)

    Q_PROPERTY(bool isEdit READ isEdit NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    // 0, 1 or 7 when the date is today, tomorrow or a week from today; -1 otherwise.
    Q_PROPERTY(int quickDateOffset READ quickDateOffset NOTIFY changed)
    Q_PROPERTY(bool isCustomDate READ isCustomDate NOTIFY changed)
    Q_PROPERTY(QString customDateLabel READ customDateLabel NOTIFY changed)
    Q_PROPERTY(bool weeklyInvalid READ weeklyInvalid NOTIFY changed)
    Q_PROPERTY(bool timeInvalid READ timeInvalid NOTIFY changed)
    // The line under the time chips, an error while the times are out of order.
    Q_PROPERTY(QString timeHint READ timeHint NOTIFY changed)
    // The line that stands in for the reminder chips while no end time is set.
    Q_PROPERTY(QString remindHint READ remindHint NOTIFY changed)
    // The preset offsets, each {label, minutes}.
    Q_PROPERTY(QVariantList remindChoices READ remindChoices CONSTANT)
    Q_PROPERTY(bool isCustomRemind READ isCustomRemind NOTIFY changed)
    Q_PROPERTY(QString customRemindLabel READ customRemindLabel NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // True while the values differ from those the form started with.
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    // The AI button shows only while AI quick entry is set up.
    Q_PROPERTY(bool aiConfigured READ aiConfigured NOTIFY changed)
    // An AI request is on its way.
    Q_PROPERTY(bool recognizing READ recognizing NOTIFY changed)

public:
    // The longest reminder offset: seven days.
    static constexpr int maxRemindMinutes = 10080;

    explicit TaskEditForm(QObject* parent = nullptr);
    ~TaskEditForm() override;

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] AiQuickEntry* aiEntry() const;
    void setAiEntry(AiQuickEntry* entry);

    // Starts editing the task with that id, or a new task on `defaultDate` (a date key or empty)
    // when the id is empty. False when no task has the id: there is nothing to edit.
    Q_INVOKABLE bool load(const QString& taskId, const QString& defaultDate);
    // The sheet has closed: answers that arrive later change nothing.
    Q_INVOKABLE void finish();

    [[nodiscard]] QString title() const { return _title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString note() const { return _note; }
    void setNote(const QString& note);
    [[nodiscard]] QString date() const { return _date; }
    [[nodiscard]] QString repeat() const;
    [[nodiscard]] QList<int> weekdays() const { return _weekdays; }
    [[nodiscard]] QString start() const { return _start; }
    [[nodiscard]] QString end() const { return _end; }
    [[nodiscard]] int remind() const { return _remind; }
    [[nodiscard]] bool starred() const { return _starred; }

    // A date chip of today plus `days`: chooses that day, or clears the date when it was chosen.
    Q_INVOKABLE void chooseQuickDate(int days);
    // The fourth date chip: clears a date of its own and answers false, else answers true (the
    // sheet then opens the date picker).
    Q_INVOKABLE bool tapCustomDate();
    // The date picker's range and first day, as date keys.
    [[nodiscard]] Q_INVOKABLE QString datePickerFirst() const;
    [[nodiscard]] Q_INVOKABLE QString datePickerLast() const;
    [[nodiscard]] Q_INVOKABLE QString datePickerInitial() const;
    // A day picked in the date picker; one outside the picker's range changes nothing.
    Q_INVOKABLE void pickDate(const QString& dateKey);

    // A repeat chip: chooses that mode, or no repeat when it was chosen.
    Q_INVOKABLE void tapRepeat(const QString& mode);
    Q_INVOKABLE void tapWeekday(int weekday);

    // A time chip: clears a set time and answers false, else answers true (the sheet then opens
    // the time picker, which starts at the time of day now).
    Q_INVOKABLE bool tapTime(bool end);
    Q_INVOKABLE void pickTime(bool end, int hour, int minute);
    // The picker's "HH:MM"; anything else changes nothing.
    Q_INVOKABLE void pickTimeText(bool end, const QString& time);

    Q_INVOKABLE void setRemind(int minutes);
    // The custom-offset dialog's first hours and minutes texts.
    [[nodiscard]] Q_INVOKABLE QStringList customRemindFields() const;
    // Takes the dialog's texts (blank or unparsable counts 0); empty when accepted, else the error.
    Q_INVOKABLE QString applyCustomRemind(const QString& hours, const QString& minutes);

    // Writes the task through the store when the form may be saved; emits closeRequested then.
    Q_INVOKABLE bool save();
    // The text of the delete question, decided by the stored task's repeat.
    [[nodiscard]] Q_INVOKABLE QString deleteQuestionText() const;
    Q_INVOKABLE void deleteTask();

    // AI quick entry on the typed title: fills the form, or creates a countdown, habit or list
    // items and closes. A title typed while the answer was on its way stays. Editing a task with
    // unsaved changes, an answer of another kind first asks (discardQuestionRequested); the
    // answer then waits for applyPendingPick() or dropPendingPick().
    Q_INVOKABLE void recognize();
    Q_INVOKABLE void applyPendingPick();
    Q_INVOKABLE void dropPendingPick();
    // Reads the AI settings again; the AI button follows.
    Q_INVOKABLE void refreshAiConfigured();

    [[nodiscard]] bool isEdit() const { return !_taskId.isEmpty(); }
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] int quickDateOffset() const;
    [[nodiscard]] bool isRecurring() const { return _repeat != TaskRepeatMode::none; }
    [[nodiscard]] bool isCustomDate() const;
    [[nodiscard]] QString customDateLabel() const;
    [[nodiscard]] bool weeklyInvalid() const { return _repeat == TaskRepeatMode::weekly && _weekdays.isEmpty(); }
    [[nodiscard]] bool timeInvalid() const;
    [[nodiscard]] QString timeHint() const;
    [[nodiscard]] QString remindHint() const;
    [[nodiscard]] static QVariantList remindChoices();
    [[nodiscard]] bool isCustomRemind() const;
    [[nodiscard]] QString customRemindLabel() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QString signature() const;
    [[nodiscard]] bool dirty() const { return signature() != _initialSignature; }
    [[nodiscard]] bool aiConfigured() const { return _aiConfigured; }
    [[nodiscard]] bool recognizing() const { return _recognizing; }

    // Why the pick cannot be used, or nothing: dates must be real days and times real times of
    // day before any of them reaches the form or the store.
    [[nodiscard]] static std::optional<QString> pickProblem(const AiPick& pick);

signals:
    void changed();
    void storeChanged();
    void toastRequested(const QString& text);
    void closeRequested();
    void discardQuestionRequested();

private:
    [[nodiscard]] bool current(quint64 session) const { return _open && session == _session; }
    QCoro::Task<void> _recognize(QString text);
    QCoro::Task<void> _refreshAiConfigured();
    // Acts on a usable pick: true when it created a record of another kind (the sheet closes).
    bool _applyPick(const AiPick& pick, const QString& askedTitle);
    [[nodiscard]] static bool isOtherKind(const AiPick& pick);
    void _setAiConfigured(bool configured);

    AppStore* _store = nullptr;
    QPointer<AiQuickEntry> _ai;
    QString _taskId;
    QString _title;
    QString _note;
    QString _date;
    TaskRepeatMode _repeat = TaskRepeatMode::none;
    QList<int> _weekdays;
    bool _starred = false;
    QString _start;
    QString _end;
    int _remind = 0;
    bool _aiConfigured = false;
    std::optional<AiPick> _pendingPick;
    bool _recognizing = false;
    QString _initialSignature;
    bool _open = false;
    quint64 _session = 0; // counts the openings, so a late answer finds its own one
};

} // namespace veyra
