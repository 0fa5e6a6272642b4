// Changes a store's document without end, through its operations and through direct writes, and
// prints every generation (store_kill_schedule.h) once the store confirms it durable; the kill
// test stops it with SIGKILL at varying moments. SIGTERM ends it as it ends the application: the
// loop stops, the store saves, and the last line says "done" with the last generation made.
#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "platform/termination_signals.h"
#include "store_kill_schedule.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace veyra;

namespace {

const QString counterId = u"counter"_s;

class Writer {
public:
    Writer(const QString& prefsPath, const QString& docsPath) : _prefs(prefsPath), _store(AttachmentFiles(docsPath))
    {
        _store.load(&_prefs);
        if (!_store.taskById(counterId)) {
            _store.mutableData().tasks.append(PlanTask{.id = counterId, .title = counterId});
            _store._changed();
        }
        _generation = _store.taskById(counterId)->note.toLongLong();
        QObject::connect(&_store, &AppStore::saved, [this](quint64 step) { confirm(step); });
    }

    [[nodiscard]] bool ready() const
    {
        return _prefs.isReady() && _store.documentState() == AppStore::DocumentState::readable;
    }

    // The quit hook: everything made so far becomes durable.
    void finish()
    {
        if (_store.waitForSaves())
            std::printf("done %lld\n", static_cast<long long>(_generation));
        std::fflush(stdout);
    }

    void next()
    {
        const qint64 g = ++_generation;
        if (test::killDeletesTwoBefore(g))
            _store.deleteTask(test::killTaskId(g - 2));
        _store.mutableData().tasks.prepend(PlanTask{.id = test::killTaskId(g), .title = test::killTaskId(g)});
        _store._changed();
        _store.updateTask(counterId, QString::number(g));
        _finishedAt.insert(_store.changeSteps(), g);
    }

private:
    void confirm(quint64 step)
    {
        qint64 durable = 0;
        while (!_finishedAt.isEmpty() && _finishedAt.firstKey() <= step)
            durable = _finishedAt.take(_finishedAt.firstKey());
        if (durable == 0)
            return;
        std::printf("%lld\n", static_cast<long long>(durable));
        std::fflush(stdout);
    }

    PrefsStore _prefs;
    AppStore _store;
    qint64 _generation = 0;
    QMap<quint64, qint64> _finishedAt; // change step to the generation it finished
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    Writer writer(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    TerminationSignals termination;
    if (!writer.ready() || !termination.isWatching())
        return 3;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&writer] { writer.finish(); });
    // A generation every millisecond: several land in each save, and the document stays small.
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&writer] { writer.next(); });
    pace.start(1);
    return QCoreApplication::exec();
}
