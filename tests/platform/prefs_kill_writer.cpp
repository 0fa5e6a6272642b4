// Writes large documents into a preferences file without end and prints the generation of each
// one once it is durable; the kill test stops it with SIGKILL at varying moments.
#include "kill_document.h"
#include "platform/prefs_store.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace veyra;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    PrefsStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.isReady())
        return 3;
    const QString key = u"doc"_s;
    qint64 generation = test::killDocumentGeneration(store.text(key).value()).value_or(0);
    for (;;) {
        ++generation;
        QFuture<PrefsWriteResult> written = store.setText(key, test::killDocument(generation));
        written.waitForFinished();
        if (!written.result().ok())
            return 4;
        std::printf("%lld\n", static_cast<long long>(generation));
        std::fflush(stdout);
    }
}
