#pragma once

#include <QColor>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppStore;
class SyncService;

// The chip beside the days tab's date: on today, the nearest featured milestone that is not past,
// own or the partner's, as its icon, "title · countdown" and its colour. Empty on other days.
class HeaderMilestone : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY wiringChanged)
    // The couple's state brings the partner's milestones; without it only the own ones count.
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY wiringChanged)
    Q_PROPERTY(QDate day READ day WRITE setDay NOTIFY wiringChanged)
    // "title · countdown", empty when no chip is shown.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)

public:
    explicit HeaderMilestone(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const;
    void setSync(SyncService* sync);
    [[nodiscard]] QDate day() const { return _day; }
    void setDay(QDate day);

    [[nodiscard]] QString text() const { return _text; }
    [[nodiscard]] QString icon() const { return _icon; }
    [[nodiscard]] QColor color() const { return _color; }

    // Works the chip out again; the wiring calls it on every change of its sources.
    void refresh();

signals:
    void wiringChanged();
    void changed();

private:
    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QDate _day;
    QString _text;
    QString _icon;
    QColor _color;
};

} // namespace veyra
