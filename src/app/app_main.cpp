#include "app/app_main.h"

#include "app/app_startup.h"
#include "platform/termination_signals.h"

#include <QApplication>

int veyra_app_main(int argc, char** argv, std::int64_t startedAtNs)
{
    // A QApplication rather than a QGuiApplication: the tray icon needs widgets.
    QApplication application(argc, argv);
    // A kill or the end of the desktop session quits as the tray's quit does: saving first.
    veyra::TerminationSignals termination;
    QObject::connect(&termination, &veyra::TerminationSignals::terminationRequested, &application,
                     &QCoreApplication::quit);
    veyra::AppStartup startup(startedAtNs);
    // The sequence awaits services that answer inside the event loop; it ends the loop itself
    // when the window cannot be shown.
    const QCoro::Task<void> starting = startup.run();
    return QApplication::exec();
}
