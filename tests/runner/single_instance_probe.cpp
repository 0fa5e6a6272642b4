// A start of the program as far as the single instance goes, for the tests that start several:
//   single_instance_probe <data folder> [arguments...]
// prints "handed over" and ends with 0 when a running instance took the arguments, "busy" and ends
// with 4 when the folder is held by a process that took nothing; otherwise prints "listening",
// then "activate <argument>|<argument>..." for each later start, and ends after as many as
// PROBE_LATER_STARTS says (one unless set). With PROBE_AWAIT_GO set it prints "ready" first and
// starts only once a line arrives on its input, so that a test can release many starts at once.
#include "runner/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    if (qEnvironmentVariableIsSet("PROBE_AWAIT_GO")) {
        std::puts("ready");
        std::fflush(stdout);
        char go[8];
        if (!std::fgets(go, sizeof go, stdin))
            return 2;
    }
    veyra::SingleInstance instance(arguments[1]);
    switch (instance.start(arguments.mid(2))) {
    case veyra::SingleInstance::Start::handedOver: std::puts("handed over"); return 0;
    case veyra::SingleInstance::Start::busy: std::puts("busy"); return 4;
    case veyra::SingleInstance::Start::first: break;
    }
    std::puts("listening");
    std::fflush(stdout);
    int laterStarts = qEnvironmentVariableIntValue("PROBE_LATER_STARTS");
    if (laterStarts <= 0)
        laterStarts = 1;
    instance.onActivated([&laterStarts](const QStringList& later) {
        std::printf("activate %s\n", qPrintable(later.join(u'|')));
        std::fflush(stdout);
        if (--laterStarts == 0)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
