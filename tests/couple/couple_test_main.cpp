#include <QGuiApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <openssl/crypto.h>

// The couple screens copy to the clipboard, which needs a GUI application (offscreen here).
int main(int argc, char** argv)
{
    // As in the shared test main: OpenSSL's exit clean-up would strand per-thread state.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
