#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Qt's thread pool, timers and futures want an application object for the whole run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
