#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The chooser of a lunar month and day within one lunar year. Months are signed: a negative
// month is that year's leap month. Only days the chosen month has are offered; a date that the
// year does not have (a leap month it lacks, a 30th in a month of 29 days) opens on the nearest
// day it has, and `notice` says so.
class LunarPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int year READ year NOTIFY yearChanged)
    Q_PROPERTY(QString title READ title NOTIFY yearChanged)
    // The year's leap month (1-12), 0 when it has none.
    Q_PROPERTY(int leapMonth READ leapMonth NOTIFY yearChanged)
    Q_PROPERTY(int month READ month NOTIFY changed)
    Q_PROPERTY(int day READ day NOTIFY changed)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY dayCountChanged)
    // The month chips, each {label, month}; the leap month's chip comes last.
    Q_PROPERTY(QVariantList months READ months NOTIFY yearChanged)
    // The names of the chosen month's days, "初一" onwards.
    Q_PROPERTY(QStringList dayNames READ dayNames NOTIFY dayCountChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    // Why the date it was opened with moved; empty when it did not.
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
    // The days (29 or 30) of the chosen month; 30 while none is chosen or the year is unknown.
    [[nodiscard]] int dayCount() const { return dayCountOf(_month); }
    [[nodiscard]] QVariantList months() const;
    [[nodiscard]] QStringList dayNames() const;
    [[nodiscard]] bool canConfirm() const { return _month != 0 && _day != 0; }
    [[nodiscard]] QString confirmLabel() const;
    [[nodiscard]] QString notice() const { return _notice; }

signals:
    void changed();
    // The chips are rebuilt only when the year or the month's length changes, so that the
    // focused chip stays.
    void yearChanged();
    void dayCountChanged();

private:
    [[nodiscard]] int dayCountOf(int month) const;
    [[nodiscard]] bool hasMonth(int month) const;
    [[nodiscard]] static QString monthLabel(int month);
    // Emits the change signals after a change of the month or day.
    void _announce(int dayCountBefore);

    int _year = 0;
    int _leapMonth = 0;
    int _month = 0;
    int _day = 0;
    QString _notice;
};

} // namespace veyra
