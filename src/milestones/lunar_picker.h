#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The chooser of a lunar month and day of a yearly lunar date, shown with one lunar year's
// months. Months are signed: a negative month is that year's leap month. Every month offers its
// 30th: a year whose month has 29 days shows the date on the 29th, and `notice` says so. A leap
// month the year lacks opens on the regular month of that number.
class LunarPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int year READ year NOTIFY yearChanged)
    Q_PROPERTY(QString title READ title NOTIFY yearChanged)
    // The year's leap month (1-12), 0 when it has none.
    Q_PROPERTY(int leapMonth READ leapMonth NOTIFY yearChanged)
    Q_PROPERTY(int month READ month NOTIFY changed)
    Q_PROPERTY(int day READ day NOTIFY changed)
    // The month chips, each {label, month}; the leap month's chip comes last.
    Q_PROPERTY(QVariantList months READ months NOTIFY yearChanged)
    // The names of the days, "初一" to "三十".
    Q_PROPERTY(QStringList dayNames READ dayNames CONSTANT)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    // Why the date it was opened with moved, and where the chosen date falls in a year whose
    // month is shorter; empty when neither.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

public:
    explicit LunarPicker(QObject* parent = nullptr);

    // Starts on that year and date: month 1-12, negative for the leap month, 0 for none; day
    // 1-30, 0 for none.
    Q_INVOKABLE void open(int year, int month, int day);
    Q_INVOKABLE void pickMonth(int month);
    Q_INVOKABLE void pickDay(int day);

    [[nodiscard]] int year() const { return _year; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] int leapMonth() const { return _leapMonth; }
    [[nodiscard]] int month() const { return _month; }
    [[nodiscard]] int day() const { return _day; }
    [[nodiscard]] bool leap() const { return _month < 0; }
    [[nodiscard]] QVariantList months() const;
    [[nodiscard]] static QStringList dayNames();
    [[nodiscard]] bool canConfirm() const { return _month != 0 && _day != 0; }
    [[nodiscard]] QString confirmLabel() const;
    [[nodiscard]] QString notice() const;

signals:
    void changed();
    // The chips are rebuilt only when the year changes, so that the focused chip stays.
    void yearChanged();

private:
    // The days (29 or 30) of that month in the shown year; 30 when it is unknown.
    [[nodiscard]] int dayCountOf(int month) const;
    [[nodiscard]] bool hasMonth(int month) const;
    [[nodiscard]] static QString monthLabel(int month);

    int _year = 0;
    int _leapMonth = 0;
    int _month = 0;
    int _day = 0;
    QString _moved;
};

} // namespace veyra
