#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

// Qt's event loop, timers and coroutines need an application object for the whole run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Pool threads that are still winding down at exit hold per-thread library state that the
    // leak checker would report.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
