// Peak resident memory of a store's life on a large document: load, 100 changes, the save. The
// first run writes a generated document into a preferences file; every later run measures.
//
//   store_memory_peak <folder> <entities>
//
// Prints the document size, and the peak resident set size (VmHWM) of each phase with the resident
// size at its end, the peak reset between phases: the save's peak less the resident size before it,
// in documents, is what a save costs. Run it under /usr/bin/time -v for the peak of the whole process.

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/generated_document.h"
#include "util/dates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// A line of /proc/self/status ("VmHWM:", "VmRSS:") in MiB.
double statusMiB(const QByteArray& field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Starts a new peak at the current resident size.
void resetPeak()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// The phase's peak, and what is resident at its end: a phase's peak over the resident size
// before it is what it needed beyond what was there.
void report(const char* phase)
{
    std::printf("%-28s peak %8.1f MiB, resident after %8.1f MiB\n", phase, statusMiB("VmHWM:"), statusMiB("VmRSS:"));
    resetPeak();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int entities = QByteArray(argv[2]).toInt();
    const QString prefsPath = folder.filePath(u"prefs.sqlite"_s);
    if (!QFile::exists(prefsPath)) {
        PrefsStore prefs(prefsPath);
        AppStore store(AttachmentFiles(folder.filePath(u"docs"_s)));
        store.load(&prefs);
        store.replaceData(bench::generatedDocument(entities));
        return store.waitForSaves() ? 0 : 1;
    }

    report("start");
    PrefsStore prefs(prefsPath);
    const double documentMiB = double(prefs.utf8Text(u"lumaren-m3:app-v2"_s).value().size()) / (1024.0 * 1024.0);
    report("preferences opened");
    AppStore store(AttachmentFiles(folder.filePath(u"docs"_s)));
    store.load(&prefs);
    report("document loaded");
    for (int i = 0; i < 100; ++i) {
        const QString id = store.data().tasks[i * 37 % store.data().tasks.size()].id;
        store.setTaskDoneOn(id, today(), i % 2 == 0);
    }
    report("100 changes");
    const bool saved = store.waitForSaves();
    report("saved");
    std::printf("entities %d, document %.1f MiB, saved %s\n", entities, documentMiB, saved ? "yes" : "no");
    return saved ? 0 : 1;
}
