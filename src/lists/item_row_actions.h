#pragma once

#include "lists/list_item_target.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace veyra {

// What a list item's row does to its item, always by list and item id through the store: tick
// with an undo toast, untick, give or clear a date, and delete into the list trash once the burn
// has played. The delete's toast comes as it is confirmed; its undo keeps the item while the
// burn still plays and brings it back from the trash after. While a delete is under way the row
// is busy and ignores further acts; a row that goes away meanwhile, or is given another item,
// still completes it.
class ItemRowActions : public veyra::ListItemTarget {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit ItemRowActions(QObject* parent = nullptr);
    ~ItemRowActions() override;

    [[nodiscard]] bool busy() const { return _pending != Removal::none; }

    // Ticks or unticks the item. A tick shows the toast whose action unticks the item again and
    // returns true: the row then celebrates. An untick gives a light haptic. Nothing while busy.
    Q_INVOKABLE bool setDone(bool done);
    // The inverse of the item's current tick.
    Q_INVOKABLE bool toggleDone();

    // Begins a delete: false (and nothing) while one is under way or the item is gone; otherwise
    // busy, a light haptic and the toast with its undo. The row burns away and then calls
    // finishDelete().
    Q_INVOKABLE bool beginDelete();
    // Moves the item into the trash right after the current event, unless the toast's undo came
    // first; also when the burn was cut short.
    Q_INVOKABLE void finishDelete();

    // The date picker's answer: a date key, or empty text to clear the date.
    Q_INVOKABLE void setDateKey(const QString& dayKey);

    // "11/5" for "2025-11-05"; empty when the text is no date key.
    Q_INVOKABLE [[nodiscard]] static QString dateLabel(const QString& dayKey);
    // The pill's date entry: "日期" for an undated item, "改日期" for a dated one.
    Q_INVOKABLE [[nodiscard]] static QString dateEntryLabel(const QString& dayKey);
    // The days the date picker offers: 1 January five years back to 1 January ten years ahead.
    Q_INVOKABLE [[nodiscard]] static QString pickerFirstKey();
    Q_INVOKABLE [[nodiscard]] static QString pickerLastKey();
    // The item's own day, the nearest offered day when it lies outside, or today when it has none.
    Q_INVOKABLE [[nodiscard]] static QString pickerOpeningKey(const QString& dayKey);

signals:
    void busyChanged();

private:
    enum class Removal { none, pending, done };
    // One delete from its confirmation on, shared with its toast's undo.
    struct Deleting {
        QString listId;
        QString itemId;
        bool undone = false;
        bool inTrash = false;
    };

    void enterTarget() override;
    void removeLater() const;
    void setPending(Removal removal);

    Removal _pending = Removal::none;
    std::shared_ptr<Deleting> _deleting;
};

} // namespace veyra
