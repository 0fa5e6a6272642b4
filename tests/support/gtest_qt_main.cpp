#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <openssl/crypto.h>

// Qt's event loop, timers and coroutines need an application object for the whole run.
int main(int argc, char** argv)
{
    // Qt reports a network thread finished before the thread's exit handlers free its OpenSSL
    // state. OpenSSL's own clean-up at exit would drop the per-thread keys under such a thread,
    // so that its state could never be freed and the leak checker would report it.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Pool threads that are still winding down at exit hold per-thread library state that the
    // leak checker would report.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
