#include "app/app_main.h"

#include "app/app_startup.h"

#include <QApplication>

int veyra_app_main(int argc, char** argv, std::int64_t startedAtNs)
{
    // A QApplication rather than a QGuiApplication: the tray icon needs widgets.
    QApplication application(argc, argv);
    veyra::AppStartup startup(startedAtNs);
    // The sequence awaits services that answer inside the event loop; it ends the loop itself
    // when the window cannot be shown.
    const QCoro::Task<void> starting = startup.run();
    return QApplication::exec();
}
