#pragma once

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace veyra {

class AppStore;

// Today's weather for the journal: fetched when the journal page starts and again when the day
// turns, shown in the editor row and written into today's first entry when that entry has
// something in it and no weather yet. The text belongs to the day it was fetched on: entries of
// other days never get it, also when the page stays open past midnight.
class TodayWeather : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the journal's wiring")
    // The fetched text ("多云 23°C"), empty while there is none.
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    // Answers today's weather text, or none on any failure.
    using Lookup = std::function<QCoro::Task<std::optional<QString>>()>;

    TodayWeather(AppStore& store, Lookup lookup, QObject* parent = nullptr);

    [[nodiscard]] QString text() const;

    // The weather an entry of the day (a date key) may show or be created with: the fetched text
    // on the day it was fetched, while that day is today; empty otherwise.
    [[nodiscard]] Q_INVOKABLE QString textFor(const QString& day) const;
    [[nodiscard]] Q_INVOKABLE QString iconFor(const QString& day) const;

    // Looks the weather up and fills today's first entry.
    QCoro::Task<void> fetch();
    // The journal page starts the lookup without waiting for it.
    Q_INVOKABLE void start() { (void)fetch(); }

signals:
    void changed();

private:
    void _fillEntryOf(QDate day);

    AppStore& _store;
    Lookup _lookup;
    QString _text;
    QDate _fetchedOn;
};

} // namespace veyra
