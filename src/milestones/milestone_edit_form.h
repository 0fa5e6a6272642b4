#pragma once

#include "data/milestone.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppStore;

// The values and rules of the sheet that adds or edits one of the user's own milestones: its
// defaults, the solar and lunar dates, the repeat, reminder, colour, icon and flags, the live
// preview, what may be saved, the unsaved-change signature, saving and deleting. Nothing reaches
// the store before save(); it keeps the milestone's id and reads the stored record again then.
class MilestoneEditForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)

    Q_PROPERTY(bool isEdit READ isEdit NOTIFY changed)
    // The name as typed.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    // A date key; for a lunar milestone the solar day of its coming occurrence.
    Q_PROPERTY(QString date READ date NOTIFY changed)
    // "none", "week", "month" or "year" (a stored key of another kind is kept as it is).
    Q_PROPERTY(QString repeat READ repeat NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY changed)
    // Six hexadecimal digits.
    Q_PROPERTY(QString color READ color NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(bool lunar READ lunar NOTIFY changed)
    Q_PROPERTY(int lunarMonth READ lunarMonth NOTIFY changed)
    Q_PROPERTY(int lunarDay READ lunarDay NOTIFY changed)
    Q_PROPERTY(bool lunarLeap READ lunarLeap NOTIFY changed)
    Q_PROPERTY(bool featured READ featured WRITE setFeatured NOTIFY changed)
    Q_PROPERTY(bool plusOne READ plusOne WRITE setPlusOne NOTIFY changed)
    Q_PROPERTY(bool highlight READ highlight WRITE setHighlight NOTIFY changed)

    // The date row: "农历八月十五", "每周星期三", "每月15号", "今天 · 3月8日", "2026年3月8日", "选择日期".
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString repeatLabel READ repeatLabel NOTIFY changed)
    // The reminder row's value: "提前 3 天" for the first offset, or "不提醒".
    Q_PROPERTY(QString remindValue READ remindValue NOTIFY changed)
    // The muted line under the advanced switches.
    Q_PROPERTY(QString featuredHint READ featuredHint NOTIFY changed)
    // The colour cells, each {hex, name, color, selected}; a colour from elsewhere adds a last
    // cell "当前" that is selected and chooses nothing.
    Q_PROPERTY(QVariantList colorCells READ colorCells NOTIFY changed)
    // The icon cells, each {key, label, icon, selected}.
    Q_PROPERTY(QVariantList iconCells READ iconCells NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)

    // The preview card, as the book will show the milestone after saving.
    Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY changed)
    Q_PROPERTY(QString previewIcon READ previewIcon NOTIFY changed)
    // The occurrence and, unless there is none, the reminder, joined by " · ".
    Q_PROPERTY(QString previewLine READ previewLine NOTIFY changed)
    Q_PROPERTY(QString previewDays READ previewDays NOTIFY changed)

    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    // True while the values differ from those the sheet opened with.
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(QString deleteQuestion READ deleteQuestion NOTIFY changed)

    // What the pickers open with.
    Q_PROPERTY(int lunarPickerYear READ lunarPickerYear NOTIFY changed)
    Q_PROPERTY(int lunarPickerMonth READ lunarPickerMonth NOTIFY changed)
    Q_PROPERTY(int remindPickerDays READ remindPickerDays NOTIFY changed)
    Q_PROPERTY(QString datePickerFirst READ datePickerFirst NOTIFY changed)
    Q_PROPERTY(QString datePickerLast READ datePickerLast NOTIFY changed)
    Q_PROPERTY(QString datePickerInitial READ datePickerInitial NOTIFY changed)

public:
    // The colour of a new milestone ("胭脂").
    static inline const QString defaultColor = QStringLiteral("9D2933");

    explicit MilestoneEditForm(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);

    // Starts editing the milestone with that id, or a new milestone when the id is empty. False
    // when no milestone has the id: there is nothing to edit.
    Q_INVOKABLE bool load(const QString& milestoneId);
    // The sheet has closed: picker answers that arrive later change nothing.
    Q_INVOKABLE void finish();

    [[nodiscard]] bool isEdit() const { return !_editedId.isEmpty(); }
    [[nodiscard]] QString title() const { return _title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString date() const { return _date; }
    [[nodiscard]] QString repeat() const { return _repeat; }
    [[nodiscard]] bool pinned() const { return _pinned; }
    void setPinned(bool pinned);
    [[nodiscard]] QString color() const { return _color; }
    [[nodiscard]] QString icon() const { return _icon; }
    [[nodiscard]] QList<int> reminds() const { return _reminds; }
    [[nodiscard]] bool lunar() const { return _lunar; }
    [[nodiscard]] int lunarMonth() const { return _lunarMonth; }
    [[nodiscard]] int lunarDay() const { return _lunarDay; }
    [[nodiscard]] bool lunarLeap() const { return _lunarLeap; }
    [[nodiscard]] bool featured() const { return _featured; }
    void setFeatured(bool featured);
    [[nodiscard]] bool plusOne() const { return _plusOne; }
    void setPlusOne(bool plusOne);
    [[nodiscard]] bool highlight() const { return _highlight; }
    void setHighlight(bool highlight);

    Q_INVOKABLE void chooseRepeat(const QString& key);
    Q_INVOKABLE void chooseColor(const QString& hex);
    Q_INVOKABLE void chooseIcon(const QString& key);
    // The reminder wheel's answer replaces every offset.
    Q_INVOKABLE void chooseRemindDays(int days);
    // The "公历" | "农历" toggle; to lunar starts on today's lunar date, repeating yearly.
    Q_INVOKABLE void toggleLunar(bool lunar);
    // The lunar picker's answer (a negative month is the leap month): the date becomes the solar
    // day of its coming occurrence.
    Q_INVOKABLE void chooseLunarDate(int month, int day);
    // A day of the date picker, without a haptic; a day outside the picker's range changes nothing.
    Q_INVOKABLE void pickDate(const QString& dateKey);

    [[nodiscard]] QString dateText() const;
    [[nodiscard]] QString repeatLabel() const;
    [[nodiscard]] QString remindValue() const;
    [[nodiscard]] QString featuredHint() const;
    [[nodiscard]] QVariantList colorCells() const;
    [[nodiscard]] QVariantList iconCells() const;
    [[nodiscard]] QColor tint() const;

    // The display-only milestone the preview card shows.
    [[nodiscard]] Milestone previewMilestone() const;
    [[nodiscard]] QString previewTitle() const;
    [[nodiscard]] QString previewIcon() const;
    [[nodiscard]] QString previewLine() const;
    [[nodiscard]] QString previewDays() const;

    [[nodiscard]] bool canSave() const { return !_title.trimmed().isEmpty(); }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] QString signature() const;
    [[nodiscard]] bool dirty() const { return signature() != _initialSignature; }
    [[nodiscard]] QString deleteQuestion() const;

    [[nodiscard]] int lunarPickerYear() const;
    [[nodiscard]] int lunarPickerMonth() const { return _lunarLeap ? -_lunarMonth : _lunarMonth; }
    [[nodiscard]] int remindPickerDays() const { return _reminds.isEmpty() ? 0 : _reminds.front(); }
    [[nodiscard]] QString datePickerFirst() const;
    [[nodiscard]] QString datePickerLast() const;
    [[nodiscard]] QString datePickerInitial() const;

    // Stores the form when it may be saved and emits closeRequested; an edited milestone that is
    // gone meanwhile is not created again.
    Q_INVOKABLE bool save();
    // Removes the edited milestone and emits closeRequested.
    Q_INVOKABLE void deleteMilestone();

signals:
    void changed();
    void storeChanged();
    void closeRequested();

private:
    // A change of one of the form's controls: a selection haptic, then the change.
    template <typename Change>
    void _select(Change&& change);
    // The solar day of the lunar date in today's lunar year, or in the next one when that day
    // has passed.
    [[nodiscard]] static std::optional<QDate> comingSolarDay(int month, int day, bool leap);

    QPointer<AppStore> _store;
    bool _open = false;
    QString _editedId;
    QString _storedTitle;
    QString _title;
    QString _date;
    QString _repeat;
    bool _pinned = false;
    QString _color;
    QString _icon;
    QList<int> _reminds;
    bool _lunar = false;
    int _lunarMonth = 0;
    int _lunarDay = 0;
    bool _lunarLeap = false;
    bool _featured = true;
    bool _plusOne = false;
    bool _highlight = false;
    QString _initialSignature;
};

} // namespace veyra
