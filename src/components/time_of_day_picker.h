#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The value of the time picker: an hour and a minute of the day, starting at the current time of
// day, and their "HH:MM" form as the sheets store it.
class TimeOfDayPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // 0 to 23; values outside are held at the nearest end.
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY changed)
    // 0 to 59; values outside are held at the nearest end.
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit TimeOfDayPicker(QObject* parent = nullptr);

    [[nodiscard]] int hour() const { return _hour; }
    void setHour(int hour);
    [[nodiscard]] int minute() const { return _minute; }
    void setMinute(int minute);
    [[nodiscard]] QString text() const;

    // Moves the picker to the current time of day of the application's clock.
    Q_INVOKABLE void startAtNow();

signals:
    void changed();

private:
    int _hour = 0;
    int _minute = 0;
};

} // namespace veyra
