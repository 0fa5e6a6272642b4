#include "app_main.h"

#include "app_startup.h"

#include <QApplication>

int veyra_app_main(int argc, char** argv, std::int64_t startedAtNs)
{
    // A QApplication rather than a QGuiApplication: the tray icon needs widgets.
    QApplication application(argc, argv);
    veyra::AppStartup startup(startedAtNs);
    if (!startup.run())
        return 1;
    return QApplication::exec();
}
