#include "app/app_main.h"

#include "app/app_startup.h"
#include "runner/application_identity.h"
#include "runner/single_instance.h"
#include "platform/accessibility_bus.h"
#include "platform/driver_shader_cache.h"
#include "platform/file_picker.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QStandardPaths>

int veyra_app_main(int argc, char** argv, std::int64_t startedAtNs)
{
    veyra::FilePicker::preferDesktopDialogs();
    veyra::joinAccessibilityBusWhenItAppears();
    // A QApplication rather than a QGuiApplication: the tray icon needs widgets.
    QApplication application(argc, argv);
    veyra::applyApplicationIdentity();
    // Before the first window creates the graphics context that reads it.
    const veyra::DriverShaderCache::Placement shaderCache = veyra::DriverShaderCache::placeForThisRun();
    // One instance per data folder: a later start hands its arguments to the running one and ends.
    veyra::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    switch (instance.start(QCoreApplication::arguments().mid(1))) {
    case veyra::SingleInstance::Start::handedOver: return 0;
    case veyra::SingleInstance::Start::busy: return 1;
    case veyra::SingleInstance::Start::first: break;
    }
    veyra::AppStartup startup(startedAtNs);
    // A kill or the end of the desktop session quits as the tray's quit does, saving first, but
    // asks nothing.
    veyra::TerminationSignals termination;
    QObject::connect(&termination, &veyra::TerminationSignals::terminationRequested, &startup,
                     &veyra::AppStartup::quitWithoutAsking);
    startup.forwardLaterStarts(instance);
    // The sequence awaits services that answer inside the event loop; it ends the loop itself
    // when the window cannot be shown.
    const QCoro::Task<void> starting = startup.run();
    const int exitCode = QApplication::exec();
    // What the driver compiled for this run's screens serves the next session's first start.
    if (shaderCache == veyra::DriverShaderCache::Placement::runtimeFolder)
        veyra::DriverShaderCache::keepForLaterRuns();
    return exitCode;
}
