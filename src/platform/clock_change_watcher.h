#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace veyra {

// Tells when the wall clock or the local time zone was set. The clock through a timer that the
// kernel cancels when the real-time clock jumps (timerfd's cancel-on-set); the zone through the
// folder that holds "localtime": the zone is set by replacing that link, which writes the folder,
// not the zone file the link points at. Where neither can be watched it never fires.
class ClockChangeWatcher : public QObject {
    Q_OBJECT

public:
    explicit ClockChangeWatcher(const QString& zoneFolder = QStringLiteral("/etc"), QObject* parent = nullptr);
    ~ClockChangeWatcher() override;

signals:
    void changed();

private:
    [[nodiscard]] bool armClockTimer();
    void onClockTimer();

    int _clockTimer = -1;
    QSocketNotifier* _clockNotifier = nullptr;
    QFileSystemWatcher _zoneFolder;
};

} // namespace veyra
