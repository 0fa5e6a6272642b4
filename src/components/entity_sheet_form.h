#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The values of the sheet that names a new list or habit or edits a habit, with its rules: the
// name counts trimmed and must not be empty, a taken name is refused with a message, and the
// sheet knows whether anything was changed since it opened (so closing it can ask first).
class EntitySheetForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // Six hexadecimal digits, as in the palette.
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY changed)
    // "HH:mm" or empty.
    Q_PROPERTY(QString time READ time WRITE setTime NOTIFY changed)
    // In QML 0, 1 and 2: private, shared to read, shared to edit together.
    Q_PROPERTY(ShareMode shareMode READ shareMode WRITE setShareMode NOTIFY changed)
    Q_PROPERTY(bool shared READ shared NOTIFY changed)
    Q_PROPERTY(bool coEdit READ coEdit NOTIFY changed)
    Q_PROPERTY(bool reminder READ reminder WRITE setReminder NOTIFY changed)
    Q_PROPERTY(QString trimmedName READ trimmedName NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(QString timeChipLabel READ timeChipLabel NOTIFY changed)
    Q_PROPERTY(QString reminderChipLabel READ reminderChipLabel NOTIFY changed)

public:
    enum class ShareMode { off, readOnly, coEdit };
    Q_ENUM(ShareMode)

    explicit EntitySheetForm(QObject* parent = nullptr);

    // Starts from the caller's values; the colour falls back to the palette's first entry, and
    // co-editing counts only for a shared list.
    Q_INVOKABLE void start(const QString& name, const QString& color, const QStringList& palette, const QString& time,
                           bool shared, bool coEdit, bool reminder);

    [[nodiscard]] QString name() const { return _name; }
    void setName(const QString& name);
    [[nodiscard]] QString color() const { return _color; }
    void setColor(const QString& color);
    [[nodiscard]] QString time() const { return _time; }
    void setTime(const QString& time);
    Q_INVOKABLE void setTimeOfDay(int hour, int minute);
    [[nodiscard]] ShareMode shareMode() const { return _shareMode; }
    void setShareMode(ShareMode mode);
    [[nodiscard]] bool reminder() const { return _reminder; }
    void setReminder(bool reminder);

    [[nodiscard]] QString trimmedName() const { return _name.trimmed(); }
    [[nodiscard]] bool canSubmit() const { return !trimmedName().isEmpty(); }
    [[nodiscard]] bool dirty() const;
    [[nodiscard]] bool shared() const { return _shareMode != ShareMode::off; }
    [[nodiscard]] bool coEdit() const { return _shareMode == ShareMode::coEdit; }
    [[nodiscard]] QString timeChipLabel() const;
    [[nodiscard]] QString reminderChipLabel() const;

    // The message that refuses a taken name, empty when `taken` is false.
    [[nodiscard]] Q_INVOKABLE QString duplicateMessage(bool taken) const;
    // True when a tick on this swatch colour should be black (a light colour) rather than white.
    [[nodiscard]] Q_INVOKABLE static bool darkTickOn(const QString& hexColor);

signals:
    void changed();

private:
    struct Values {
        QString name;
        QString color;
        QString time;
        ShareMode shareMode = ShareMode::off;
        bool reminder = false;
        friend bool operator==(const Values&, const Values&) = default;
    };

    [[nodiscard]] Values current() const { return {_name, _color, _time, _shareMode, _reminder}; }

    QString _name;
    QString _color;
    QString _time;
    ShareMode _shareMode = ShareMode::off;
    bool _reminder = false;
    Values _initial;
};

} // namespace veyra
