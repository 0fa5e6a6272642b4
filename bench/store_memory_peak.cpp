// Peak resident memory of a store's life on a large document: load, 100 changes (ticks of tasks,
// none in a document without tasks), the save. The first run writes a generated document into a
// preferences file; every later run measures.
//
//   store_memory_peak <folder> <entities> [mixed|tasks|text]
//
// The document is the generated planner of that many entities ("mixed", the default), that many
// task records only ("tasks"; 200000 make 53 MiB), or one journal entry whose text has that many
// characters ("text"; 17500000 make 50 MiB). Each folder keeps the document of its first run.
//
// Prints the document size, and the peak resident set size (VmHWM) of each phase with the resident
// size at its end and the phase's processor time, the peak reset between phases: the save's peak
// less the resident size before it, in documents, is what a save costs. Run it under
// /usr/bin/time -v for the peak of the whole process.

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/generated_document.h"
#include "util/dates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <ctime>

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

// The phase's peak, what is resident at its end and the processor time it took (all threads): a
// phase's peak over the resident size before it is what it needed beyond what was there.
void report(const char* phase)
{
    static std::clock_t phaseStart = 0;
    const std::clock_t now = std::clock();
    std::printf("%-28s peak %8.1f MiB, resident after %8.1f MiB, cpu %6.0f ms\n", phase, statusMiB("VmHWM:"),
                statusMiB("VmRSS:"), double(now - phaseStart) * 1000.0 / CLOCKS_PER_SEC);
    phaseStart = now;
    resetPeak();
}

// The document of the given shape, or nothing for an unknown shape.
std::optional<AppData> benchDocument(const QByteArray& shape, int entities)
{
    if (shape == "mixed")
        return bench::generatedDocument(entities);
    if (shape == "tasks") {
        AppData data = seedData();
        data.tasks = bench::generatedDocument(2 * entities).tasks;
        return data;
    }
    if (shape == "text") {
        AppData data = seedData();
        const QString day = dateKey(QDate(2024, 5, 1));
        const QString sentence = u"天气很好，去公园散步，读了两章书。"_s;
        data.journal.insert(day, JournalEntry{.date = day,
                                              .updatedAt = 1'700'000'000'000,
                                              .title = u"长文"_s,
                                              .text = sentence.repeated(entities / sentence.size())});
        return data;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int entities = QByteArray(argv[2]).toInt();
    const QByteArray shape = argc == 4 ? QByteArray(argv[3]) : QByteArray("mixed");
    const QString prefsPath = folder.filePath(u"prefs.sqlite"_s);
    if (!QFile::exists(prefsPath)) {
        std::optional<AppData> document = benchDocument(shape, entities);
        if (!document)
            return 2;
        PrefsStore prefs(prefsPath);
        AppStore store(AttachmentFiles(folder.filePath(u"docs"_s)));
        store.load(&prefs);
        store.replaceData(std::move(*document));
        return store.waitForSaves() ? 0 : 1;
    }

    report("start");
    PrefsStore prefs(prefsPath);
    const double documentMiB = double(prefs.utf8Text(u"lumaren-m3:app-v2"_s).value().size()) / (1024.0 * 1024.0);
    report("preferences opened");
    AppStore store(AttachmentFiles(folder.filePath(u"docs"_s)));
    store.load(&prefs);
    report("document loaded");
    for (int i = 0; i < 100 && !store.data().tasks.isEmpty(); ++i) {
        const QString id = store.data().tasks[i * 37 % store.data().tasks.size()].id;
        store.setTaskDoneOn(id, today(), i % 2 == 0);
    }
    report("100 changes");
    const bool saved = store.waitForSaves();
    report("saved");
    std::printf("entities %d, document %.1f MiB, saved %s\n", entities, documentMiB, saved ? "yes" : "no");
    return saved ? 0 : 1;
}
