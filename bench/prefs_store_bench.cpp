// Saving a large document through the preferences store: what the caller's thread pays for a
// write, and how long until the value is durable.
#include "platform/prefs_store.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace veyra;

namespace {

QString documentOfMegabytes(qint64 megabytes, int variant)
{
    return QString(megabytes * 1024 * 1024, QChar(char16_t(u'a' + variant % 26)));
}

// The cost on the caller's thread: the store takes the value and returns. A saved document
// reaches the store as its UTF-8 bytes already (`asUtf8`); a text is turned into them there.
void BM_SetLargeText(benchmark::State& state, bool asUtf8)
{
    QTemporaryDir dir;
    PrefsStore prefs(dir.filePath(u"prefs.sqlite"_s));
    const QString documents[] = {documentOfMegabytes(state.range(0), 0), documentOfMegabytes(state.range(0), 1)};
    const QByteArray utf8Documents[] = {documents[0].toUtf8(), documents[1].toUtf8()};
    int i = 0;
    for (auto _ : state) {
        const int which = ++i % 2;
        if (asUtf8)
            prefs.setUtf8Texts({{u"lumaren-m3:app-v2"_s, utf8Documents[which]}});
        else
            prefs.setText(u"lumaren-m3:app-v2"_s, documents[which]);
        state.PauseTiming();
        prefs.waitForWrites();
        state.ResumeTiming();
    }
}

// From the call until the value is committed and synced to the disk, handed over as a save
// hands the document: as its UTF-8 bytes.
void BM_SetLargeTextUntilDurable(benchmark::State& state)
{
    QTemporaryDir dir;
    PrefsStore prefs(dir.filePath(u"prefs.sqlite"_s));
    const QByteArray documents[]
        = {documentOfMegabytes(state.range(0), 0).toUtf8(), documentOfMegabytes(state.range(0), 1).toUtf8()};
    int i = 0;
    for (auto _ : state) {
        prefs.setUtf8Texts({{u"lumaren-m3:app-v2"_s, documents[++i % 2]}});
        prefs.waitForWrites();
    }
}

} // namespace

// Every iteration also waits, untimed, for the previous write: a fixed count keeps the run short.
BENCHMARK_CAPTURE(BM_SetLargeText, text, false)->Arg(1)->Arg(5)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetLargeText, utf8, true)->Arg(1)->Arg(5)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetLargeTextUntilDurable)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
