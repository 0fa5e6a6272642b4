#include <QCoreApplication>

#include <gtest/gtest.h>

// Qt's event loop, timers and coroutines need an application object for the whole run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
