// Writes a generated document into a preferences store, as the application would have saved it,
// for start-up measurements: write_generated_document <prefs file> <entities>
#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/generated_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool counted = false;
    const int entities = args.size() == 3 ? args[2].toInt(&counted) : 0;
    if (!counted || entities <= 0) {
        std::fprintf(stderr, "usage: write_generated_document <prefs file> <entities>\n");
        return 2;
    }
    QDir().mkpath(QFileInfo(args[1]).absolutePath());
    veyra::PrefsStore prefs(args[1]);
    if (!prefs.isReady()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(args[1]), qPrintable(prefs.errorText()));
        return 1;
    }
    veyra::AppStore store(veyra::AttachmentFiles(QFileInfo(args[1]).absolutePath()));
    store.load(&prefs);
    store.replaceData(veyra::bench::generatedDocument(entities));
    store.waitForSaves();
    prefs.waitForWrites();
    return 0;
}
