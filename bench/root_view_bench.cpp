// What a person feels on the whole root view over a generated document, offscreen:
// - opening a tab or a page pushed from one: counter "ui_ms" is the UI-thread work of the act
//   itself, the benchmark's time (manual) runs to the next drawn frame; "longest_ms" is the
//   longest single event of the UI thread from the act until what the opening made in the
//   background is in ("made_ms" after the act) and a quiet while after it, with the act itself
//   counted as the event it is; goals 100 ms for the longest event and 150 ms for the frame at
//   20k entities, 300 ms for the longest at 100k ("vs_goal" is the frame time against 150 ms);
//   "ui_cpu_ms", "frame_cpu_ms" and "longest_cpu_ms" are the UI thread's CPU time of the act, up
//   to the frame and of the longest event, which a busy machine does not stretch; "empty_page"
//   is the baseline: an empty page shown over the root view;
// - a keystroke in the journal history's search: "ui_ms" its UI-thread work (goal 16 ms at 20k);
// - one tick of a task with every tab made and listening, the plan tab showing its day or its
//   week: "listeners_us" between the first and the last listener of the store's change (goal
//   2 ms at 20k, 5 ms at 100k; with the week shown 4 ms and 8 ms of UI-thread work);
// - ten seconds of idle on a tab: the timer events and the frames the program spends while
//   nothing changes (goal: none).

#include "app/background_incubation.h"
#include "components/application_look.h"
#include "journal/journal_history_model.h"
#include "support/app_test_services.h"
#include "support/event_work.h"
#include "support/generated_document.h"
#include "support/keystrokes.h"
#include "support/running_animations.h"
#include "support/tick_listeners.h"
#include "util/clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlIncubationController>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

using SteadyClock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// The CPU time the calling thread has spent, in milliseconds: on a busy machine the wall time of
// an act also holds the time other programs had the core.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A day in the middle of the generated document's years, so that every tab shows something.
const QDateTime benchNow(QDate(2022, 6, 15), QTime(10, 0), QTimeZone("Asia/Shanghai"));

// "Now" pinned for as long as the view lives.
struct PinnedClock {
    PinnedClock() { Clock::setCurrent(&clock); }
    ~PinnedClock() { Clock::setCurrent(nullptr); }
    ManualClock clock{benchNow};
};

enum Page { plan = 0, lists = 1, days = 2, habits = 3, profile = 5 };

// The root view as start-up shows it, over services that hold the generated document, with its
// first frame drawn.
class RootView {
public:
    // `beforeView` runs once the document is in, before any part of the view listens to it.
    explicit RootView(int entities, const std::function<void(AppStore&)>& beforeView = {})
    {
        services.store.replaceData(bench::generatedDocument(entities));
        services.store.waitForSaves();
        if (beforeView)
            beforeView(services.store);
        services.services.attach(engine);
        engine.setIncubationController(&incubation);
        engine.addImportPath(u"qrc:/"_s);
        engine.load(QUrl(u"qrc:/Veyra/App/Main.qml"_s));
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        if (!window)
            qFatal("the root view did not load");
        shell = window->findChild<QObject*>(u"homeShell"_s);
        nextFrame();
    }

    ~RootView() { services.store.waitForSaves(); }

    // Runs the event loop until the window has drawn a frame; its time in milliseconds.
    double nextFrame()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        // A timer of this call's own, stopped with it: a single shot left armed would fire in a
        // later case's quiet time, counted as the program's.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [] { qFatal("no frame within five minutes"); });
        guard.start(std::chrono::minutes(5));
        window->requestUpdate();
        loop.exec();
        return double(elapsed.nsecsElapsed()) / 1e6;
    }

    // Runs the event loop until every object that the view makes in the background is in, then a
    // quiet while for the batches of rows and the layout that follow; the time to the first.
    double settle()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (making())
            nextFrame();
        const double made = double(elapsed.nsecsElapsed()) / 1e6;
        QEventLoop quiet;
        QTimer::singleShot(std::chrono::milliseconds(500), &quiet, &QEventLoop::quit);
        quiet.exec();
        return made;
    }

    // Whether an object is still being made in the background, or a loader's component loaded.
    [[nodiscard]] bool making() const
    {
        const QQmlIncubationController* incubation = engine.incubationController();
        return (incubation && incubation->incubatingObjectCount() > 0) || loading(window->contentItem());
    }

    [[nodiscard]] static bool loading(const QQuickItem* item)
    {
        if (item->inherits("QQuickLoader") && item->property("status").toInt() == QQmlComponent::Loading)
            return true;
        const QList<QQuickItem*> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem* child) { return loading(child); });
    }

    void openPage(Page page) { QMetaObject::invokeMethod(controllerOf(shell), "selectPage", Q_ARG(int, page)); }

    // An item of an opened tab, found by its object name. The search walks the items: the tabs
    // are a repeater's delegates, which no object owns.
    [[nodiscard]] QQuickItem* pageItem(const QString& objectName) const
    {
        QQuickItem* found = itemNamed(window->contentItem(), objectName);
        if (!found)
            qFatal("no item %s", qPrintable(objectName));
        return found;
    }

    [[nodiscard]] static QQuickItem* itemNamed(QQuickItem* item, const QString& objectName)
    {
        if (item->objectName() == objectName)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = itemNamed(child, objectName))
                return found;
        }
        return nullptr;
    }

    [[nodiscard]] static QObject* controllerOf(QObject* item) { return item->property("controller").value<QObject*>(); }

    PinnedClock clock;
    AppTestServices services;
    BackgroundIncubation incubation;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QObject* shell = nullptr;
};

// One act on a shown root view; `prepare` runs untimed before it, `beforeView` on the document
// before the view is made.
struct Act {
    std::function<void(RootView&)> prepare;
    std::function<void(RootView&)> act;
    std::function<void(AppStore&)> beforeView = {};
};

void BM_Open(benchmark::State& state, const Act& step)
{
    auto* app = static_cast<bench::EventTimedApplication*>(QCoreApplication::instance());
    double uiMs = 0;
    double uiCpuMs = 0;
    double frameMs = 0;
    double frameCpuMs = 0;
    double longestMs = 0;
    double longestCpuMs = 0;
    double madeMs = 0;
    for (auto _ : state) {
        auto view = std::make_unique<RootView>(int(state.range(0)), step.beforeView);
        if (step.prepare) {
            step.prepare(*view);
            view->nextFrame();
            view->settle();
        }
        const auto start = SteadyClock::now();
        const double cpuStart = threadCpuMs();
        // The act stands for the tap that would run it: one event.
        const bench::EventTimedApplication::Work tap = bench::EventTimedApplication::timed([&] { step.act(*view); });
        uiCpuMs += threadCpuMs() - cpuStart;
        const Millis ui = SteadyClock::now() - start;
        app->record();
        const double frame = ui.count() + view->nextFrame();
        frameCpuMs += threadCpuMs() - cpuStart;
        madeMs += frame + view->settle();
        const bench::EventTimedApplication::Work longest = bench::EventTimedApplication::longest(app->stop() << tap);
        longestMs += longest.wallMs;
        longestCpuMs += longest.cpuMs;
        state.SetIterationTime(frame / 1000);
        uiMs += ui.count();
        frameMs += frame;
        view.reset();
    }
    const double n = double(state.iterations());
    state.counters["ui_ms"] = uiMs / n;
    state.counters["ui_cpu_ms"] = uiCpuMs / n;
    state.counters["frame_ms"] = frameMs / n;
    state.counters["frame_cpu_ms"] = frameCpuMs / n;
    state.counters["longest_ms"] = longestMs / n;
    state.counters["longest_cpu_ms"] = longestCpuMs / n;
    state.counters["made_ms"] = madeMs / n;
    state.counters["vs_goal"] = frameMs / n / (state.range(0) <= 20'000 ? 150.0 : 600.0);
}

// The baseline of every opening, in the same run: a page that holds nothing but its colour,
// shown over the root view.
const Act emptyPage
    = {{}, [](RootView& view) {
           QQmlComponent component(&view.engine);
           component.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"white\" }", QUrl());
           auto* page = qobject_cast<QQuickItem*>(component.create());
           if (!page)
               qFatal("the empty page did not load");
           page->setParent(view.window->contentItem());
           page->setParentItem(view.window->contentItem());
       }};

Act openTab(Page page)
{
    return {{}, [page](RootView& view) { view.openPage(page); }};
}

// Acts on a tab that is open already.
Act onTab(Page page, std::function<void(RootView&)> act)
{
    return {[page](RootView& view) { view.openPage(page); }, std::move(act)};
}

const Act listDetail = onTab(Page::lists, [](RootView& view) {
    QMetaObject::invokeMethod(RootView::controllerOf(view.pageItem(u"listsPage"_s)), "select", Q_ARG(QString, u"l0"_s));
});
// The first list holding 2,000 items, as a long-kept list does: the items of the lists after it
// moved into it.
void fillFirstList(AppStore& store)
{
    constexpr qsizetype items = 2'000;
    AppData data = store.data();
    QList<ListItem>& first = data.lists.first().items;
    for (qsizetype l = 1; l < data.lists.size() && first.size() < items; ++l) {
        QList<ListItem>& other = data.lists[l].items;
        const qsizetype taken = std::min(items - first.size(), other.size());
        first.append(other.first(taken));
        other.remove(0, taken);
    }
    store.replaceData(data);
    store.waitForSaves();
}

Act onLongList(std::function<void(RootView&)> act)
{
    Act step = onTab(Page::lists, [](RootView& view) {
        QMetaObject::invokeMethod(RootView::controllerOf(view.pageItem(u"listsPage"_s)), "select",
                                  Q_ARG(QString, u"l0"_s));
    });
    if (act) {
        // The detail opened untimed and settled, then the act on it.
        const std::function<void(RootView&)> open = step.act;
        step.prepare = [prepare = step.prepare, open](RootView& view) {
            prepare(view);
            view.nextFrame();
            view.settle();
            open(view);
            view.settle();
        };
        step.act = std::move(act);
    }
    step.beforeView = fillFirstList;
    return step;
}

const Act longListDetail = onLongList({});
// A tick of the first undone item in the open detail.
const Act longListTick = onLongList([](RootView& view) {
    const TaskList list = *view.services.store.listById(u"l0"_s);
    view.services.store.setListItemDone(list.id, AppStore::undoneOf(list).first().id, true);
});
// A list's detail as a person meets it, beside all lists: opened, or one of its undone items
// ticked while it is open, each act followed by what comes after it for as long as a look at it
// takes: the fade, the frames, the rows made as they come near. "act_ms" is the UI-thread work of
// the act's own call; "longest_event_ms" and "longest_event_cpu_ms" the longest single piece of
// UI-thread work from the act on (the act's call among them), which the next frame waits for:
// goal 16 ms at 20k, one frame's work; "slow_events" the pieces over 16 ms; "rows_made" the
// undone rows the detail holds by then; the benchmark's time (manual) runs from the act to the
// next drawn frame. The long list is the first one filled to 2,000 items; the baseline a
// generated list of 50 undone items.
enum class DetailAct { open, tick };

void BM_ListDetailEvents(benchmark::State& state, DetailAct act, bool longList)
{
    auto* app = static_cast<bench::EventTimedApplication*>(QCoreApplication::instance());
    const QString listId = longList ? u"l0"_s : u"l1"_s;
    std::unique_ptr<RootView> view;
    const auto openDetail = [&] {
        QMetaObject::invokeMethod(RootView::controllerOf(view->pageItem(u"listsPage"_s)), "select",
                                  Q_ARG(QString, listId));
    };
    const auto makeView = [&] {
        view.reset();
        view = std::make_unique<RootView>(int(state.range(0)),
                                          longList ? std::function<void(AppStore&)>(fillFirstList) : nullptr);
        view->openPage(Page::lists);
        view->settle();
    };
    if (act == DetailAct::tick) {
        makeView();
        openDetail();
        view->settle();
    }
    double actMs = 0;
    double longestMs = 0;
    double longestCpuMs = 0;
    double slow = 0;
    double rows = 0;
    for (auto _ : state) {
        if (act == DetailAct::open) {
            state.PauseTiming();
            makeView();
            state.ResumeTiming();
        }
        app->record();
        const bench::EventTimedApplication::Work own = bench::EventTimedApplication::timed([&] {
            if (act == DetailAct::open) {
                openDetail();
                return;
            }
            const TaskList list = *view->services.store.listById(listId);
            view->services.store.setListItemDone(list.id, AppStore::undoneOf(list).first().id, true);
        });
        state.SetIterationTime((own.wallMs + view->nextFrame()) / 1000);
        view->settle();
        QList<bench::EventTimedApplication::Work> events = app->stop();
        // The frame waited for is one of them at least.
        if (events.isEmpty()) {
            state.SkipWithError("no event was timed");
            return;
        }
        events.append(own);
        for (const auto& event : events)
            slow += event.wallMs > 16 ? 1 : 0;
        const bench::EventTimedApplication::Work longest = bench::EventTimedApplication::longest(events);
        actMs += own.wallMs;
        rows += double(QQmlProperty::read(view->pageItem(u"listDetail"_s), u"undoneRows.count"_s).toInt());
        longestMs += longest.wallMs;
        longestCpuMs += longest.cpuMs;
        view->services.store.waitForSaves();
    }
    const double n = double(state.iterations());
    state.counters["act_ms"] = actMs / n;
    state.counters["longest_event_ms"] = longestMs / n;
    state.counters["longest_event_cpu_ms"] = longestCpuMs / n;
    state.counters["slow_events"] = slow / n;
    state.counters["rows_made"] = rows / n;
    state.counters["vs_goal"] = longestMs / n / 16.0;
}

const Act habitDetail = onTab(Page::habits, [](RootView& view) {
    QMetaObject::invokeMethod(view.pageItem(u"habitsPage"_s), "openDetail", Q_ARG(QVariant, u"h0"_s),
                              Q_ARG(QVariant, false));
});
const Act weekView = onTab(
    Page::plan, [](RootView& view) { RootView::controllerOf(view.pageItem(u"planPage"_s))->setProperty("mode", 1); });

// A page that the profile tab's settings card pushes, opened as a tap on its entry does.
Act profileEntry(const QString& entry, std::function<void(AppStore&)> beforeView = {})
{
    Act step
        = onTab(Page::profile, [entry](RootView& view) { QMetaObject::invokeMethod(view.pageItem(entry), "clicked"); });
    step.beforeView = std::move(beforeView);
    return step;
}

// Every tenth task put aside, so the archive has a page of entries to show.
void archiveEveryTenthTask(AppStore& store)
{
    const qsizetype tasks = store.data().tasks.size();
    for (qsizetype i = 0; i < tasks; i += 10)
        store.archiveTask(u"t%1"_s.arg(i));
    store.waitForSaves();
}

const Act history = profileEntry(u"historyEntry"_s);
const Act archive = profileEntry(u"archiveEntry"_s, archiveEveryTenthTask);
const Act devices = profileEntry(u"devicesEntry"_s);
// The couple page that the couple card pushes over the shell; signed out here, as it opens first.
const Act couplePage = profileEntry(u"coupleEntry"_s);
// The journal reader over the first entry of the days tab's history.
const Act journalReader
    = onTab(Page::days, [](RootView& view) { QMetaObject::invokeMethod(view.pageItem(u"historyRow_0"_s), "clicked"); });
const Act milestoneBook = onTab(Page::days, [](RootView& view) {
    QMetaObject::invokeMethod(view.pageItem(u"milestoneBookCard"_s), "bookRequested");
});

// Every tab made once, so each listens to the store; then the plan tab in front, as a person ticks.
void openEveryTab(RootView& view)
{
    for (Page page : {Page::lists, Page::days, Page::habits, Page::profile, Page::plan}) {
        view.openPage(page);
        view.nextFrame();
        view.settle();
    }
}

// The plan tab's two bodies: its day, or its week with the day view made and hidden behind it.
enum class PlanMode { day = 0, week = 1 };

// "frame_cpu_us" is the UI thread's CPU time of the frame drawn after a tick: the layout and the
// rows its listeners left to make, and the drawing; "frame_ui_cpu_us" its share up to the end of
// the scene's synchronisation, which the UI thread does itself where the drawing has a thread of
// its own; "ui_cpu_us" the listeners and that share, a tick's UI-thread work (goal 4 ms at 20k
// and 8 ms at 100k with the week shown).
void BM_TickEveryTabListening(benchmark::State& state, PlanMode mode)
{
    std::optional<bench::TickListeners> tick;
    RootView view(int(state.range(0)), [&](AppStore& store) { tick.emplace(store); });
    openEveryTab(view);
    if (mode == PlanMode::week) {
        RootView::controllerOf(view.pageItem(u"planPage"_s))->setProperty("mode", int(mode));
        view.nextFrame();
    }
    tick->listenersConnected();
    double frameCpuMs = 0;
    double frameUiCpuMs = 0;
    double synced = 0;
    QObject::connect(
        view.window, &QQuickWindow::afterSynchronizing, view.window, [&] { synced = threadCpuMs(); },
        Qt::DirectConnection);
    tick->run(state, int(state.range(0)), [&] {
        const double start = threadCpuMs();
        view.nextFrame();
        frameCpuMs += threadCpuMs() - start;
        frameUiCpuMs += synced - start;
    });
    const double ticks = double(state.iterations());
    state.counters["frame_cpu_us"] = frameCpuMs * 1e3 / ticks;
    state.counters["frame_ui_cpu_us"] = frameUiCpuMs * 1e3 / ticks;
    state.counters["ui_cpu_us"] = state.counters["listeners_cpu_us"] + frameUiCpuMs * 1e3 / ticks;
}

// Typing a word into the journal history's search field on the days tab and clearing it again,
// one keystroke at a time: "ui_ms" is the UI-thread work of a keystroke (the text set, and the
// rows shown once a worker's answer is back), "frame_ms" that and the next frame after it.
void BM_SearchJournalKeystrokes(benchmark::State& state, const QString& word)
{
    RootView view(int(state.range(0)));
    view.openPage(Page::days);
    view.nextFrame();
    view.settle();
    QObject* field = view.pageItem(u"journalSearchField"_s);
    auto* rows = view.pageItem(u"journalHistoryCard"_s)->findChild<JournalHistoryModel*>();
    if (!rows)
        qFatal("the history card has no model");

    SteadyClock::time_point shownFrom;
    Millis shown{};
    QObject::connect(rows, &QAbstractItemModel::modelAboutToBeReset, [&] { shownFrom = SteadyClock::now(); });
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { shown += SteadyClock::now() - shownFrom; });

    const QStringList queries = bench::keystrokesOf(word);
    double uiMs = 0;
    double frameMs = 0;
    qint64 keys = 0;
    for (auto _ : state) {
        for (const QString& query : queries) {
            shown = {};
            const auto start = SteadyClock::now();
            field->setProperty("text", query);
            const Millis typed = SteadyClock::now() - start;
            while (rows->searching()) {
                QEventLoop answered;
                QObject::connect(rows, &JournalHistoryModel::searchingChanged, &answered, &QEventLoop::quit);
                answered.exec();
            }
            const Millis ui = typed + shown;
            uiMs += ui.count();
            frameMs += ui.count() + view.nextFrame();
            ++keys;
        }
    }
    state.counters["ui_ms"] = uiMs / double(keys);
    state.counters["frame_ms"] = frameMs / double(keys);
    state.counters["vs_goal"] = uiMs / double(keys) / 16.0;
}

// Counts the timer events that reach any object of the UI thread, by the receiver's class.
class TimerEventCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++byClass[watched->metaObject()->className()];
        return QObject::eventFilter(watched, event);
    }

    [[nodiscard]] int total() const
    {
        int sum = 0;
        for (int count : byClass)
            sum += count;
        return sum;
    }

    [[nodiscard]] QString summary() const
    {
        QStringList parts;
        for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
            parts.append(u"%1 %2"_s.arg(QString::fromLatin1(it.key())).arg(it.value()));
        return parts.join(u", "_s);
    }

    QHash<QByteArray, int> byClass;
};

// In place of a tab: the window hidden, as minimising to the tray leaves it.
constexpr int inTray = -1;

void BM_IdleOnTab(benchmark::State& state)
{
    RootView view(int(state.range(1)));
    openEveryTab(view);
    if (state.range(0) == inTray)
        view.window->hide();
    else
        view.openPage(Page(state.range(0)));
    // Entrance animations and the first layout settle before the quiet time counts.
    QEventLoop settle;
    QTimer::singleShot(std::chrono::seconds(2), &settle, &QEventLoop::quit);
    settle.exec();

    TimerEventCounter counter;
    int frames = 0;
    QObject::connect(view.window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    QTimer end;
    end.setSingleShot(true);
    for (auto _ : state) {
        QEventLoop idle;
        QObject::connect(&end, &QTimer::timeout, &idle, &QEventLoop::quit);
        QCoreApplication::instance()->installEventFilter(&counter);
        end.start(std::chrono::seconds(10));
        idle.exec();
        QCoreApplication::instance()->removeEventFilter(&counter);
    }
    // The timer that ends the quiet time fires once.
    --counter.byClass[end.metaObject()->className()];
    state.counters["timer_events"] = counter.total();
    state.counters["frames"] = frames;
    const QStringList running = test::RunningAnimations().in(view.window);
    state.SetLabel((counter.summary() + u"; running: "_s + running.join(u", "_s)).toStdString());
}

// 20k entities, as a long-used planner holds; 100k for how the cost grows.
void documentSizes(benchmark::internal::Benchmark* bench) { bench->Arg(20'000)->Arg(100'000); }

// Each act on a view of its own, five times; the time is the one to the next frame. 1k shows the
// part of an opening that the document does not change.
void opening(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1'000)->Apply(documentSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

void detailEvents(benchmark::internal::Benchmark* bench)
{
    bench->Arg(20'000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Open, empty_page, emptyPage)->Apply(opening);
// The plan tab is the first page: it is made with the root view, at start-up.
BENCHMARK_CAPTURE(BM_Open, lists, openTab(Page::lists))->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, days, openTab(Page::days))->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, habits, openTab(Page::habits))->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, profile, openTab(Page::profile))->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, list_detail, listDetail)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, list_detail_2000_items, longListDetail)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, list_detail_2000_items_tick, longListTick)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, habit_detail, habitDetail)->Apply(opening);
// Each beside a list of 50 undone items, at 20k entities.
BENCHMARK_CAPTURE(BM_ListDetailEvents, open, DetailAct::open, false)->Apply(detailEvents)->Iterations(5);
BENCHMARK_CAPTURE(BM_ListDetailEvents, open_2000_items, DetailAct::open, true)->Apply(detailEvents)->Iterations(5);
BENCHMARK_CAPTURE(BM_ListDetailEvents, tick, DetailAct::tick, false)->Apply(detailEvents)->Iterations(10);
BENCHMARK_CAPTURE(BM_ListDetailEvents, tick_2000_items, DetailAct::tick, true)->Apply(detailEvents)->Iterations(10);
BENCHMARK_CAPTURE(BM_Open, week_view, weekView)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, history, history)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, archive, archive)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, devices, devices)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, couple_page, couplePage)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, journal_reader, journalReader)->Apply(opening);
BENCHMARK_CAPTURE(BM_Open, milestone_book, milestoneBook)->Apply(opening);
BENCHMARK_CAPTURE(BM_SearchJournalKeystrokes, everywhere, u"公园散步"_s)
    ->Apply(documentSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SearchJournalKeystrokes, nowhere, u"萤火虫"_s)
    ->Apply(documentSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TickEveryTabListening, day, PlanMode::day)
    ->Apply(documentSizes)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_TickEveryTabListening, week, PlanMode::week)
    ->Apply(documentSizes)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30);
// Idle on the plan, lists and habits tabs and in the tray at 20k entities, one quiet stretch of
// ten seconds each.
BENCHMARK(BM_IdleOnTab)
    ->Args({Page::plan, 20'000})
    ->Args({Page::lists, 20'000})
    ->Args({Page::habits, 20'000})
    ->Args({inTray, 20'000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

// Offscreen, with the look start-up gives the application.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::EventTimedApplication app(argc, argv);
    useApplicationLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
