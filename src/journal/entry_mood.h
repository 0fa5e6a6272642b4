#pragma once

#include "data/journal_entry.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace veyra {

class AppStore;

// The mood of the journal entry open in the editor: what its pill and the mood sheet show, and
// the tap on a mood tile, which stores the mood together with the editor's title and text at once.
// It keeps the entry's key only and reads the store again on every change.
class EntryMood : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY changed)
    // The date key of the open entry's day.
    Q_PROPERTY(QString day READ day NOTIFY changed)
    // The editor's draft, stored with the mood; load() starts them from the stored entry.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY draftChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY draftChanged)
    // The stored mood name; empty for none.
    Q_PROPERTY(QString mood READ mood NOTIFY changed)
    // The pill's text: the mood's label, or "记录心情" without one.
    Q_PROPERTY(QString pillLabel READ pillLabel NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool hasMood READ hasMood NOTIFY changed)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY changed)

public:
    explicit EntryMood(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);

    // Opens the entry of the day (a date key) with that id; an empty id is the day's first entry.
    Q_INVOKABLE void load(const QString& day, const QString& entryId);
    // Opens today's first entry.
    Q_INVOKABLE void loadToday();
    [[nodiscard]] QString day() const;

    [[nodiscard]] QString title() const { return _title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString text() const { return _text; }
    void setText(const QString& text);

    [[nodiscard]] std::optional<Mood> storedMood() const;
    [[nodiscard]] QString mood() const;
    [[nodiscard]] QString pillLabel() const;
    [[nodiscard]] QString icon() const;
    [[nodiscard]] QColor color() const;
    [[nodiscard]] bool hasMood() const { return storedMood().has_value(); }
    [[nodiscard]] QString sheetTitle() const;

    // A tile of the mood sheet: takes that mood, or clears it when it is the stored one.
    Q_INVOKABLE void tap(const QString& mood);
    // Stores the entry with the draft and this mood (none clears it).
    void setMood(std::optional<Mood> mood);

signals:
    void changed();
    void draftChanged();
    // The entry was written; the editor shows it as saved.
    void saved();

private:
    [[nodiscard]] std::optional<JournalEntry> _stored() const;

    QPointer<AppStore> _store;
    QDate _day;
    QString _entryId;
    QString _title;
    QString _text;
};

} // namespace veyra
