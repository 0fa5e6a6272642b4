// A start of the program as far as the single instance goes, for the tests that start two:
//   single_instance_probe <data folder> [arguments...]
// prints "handed over" and ends with 0 when a running instance took the arguments; otherwise
// prints "listening", then "activate <argument>|<argument>..." for the first later start, and ends.
#include "runner/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    veyra::SingleInstance instance(arguments[1]);
    if (instance.handOver(arguments.mid(2))) {
        std::puts("handed over");
        return 0;
    }
    if (!instance.listen())
        return 3;
    std::puts("listening");
    std::fflush(stdout);
    instance.onActivated([](const QStringList& later) {
        std::printf("activate %s\n", qPrintable(later.join(u'|')));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
