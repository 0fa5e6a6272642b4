/*
 * Times the start on the monotonic clock and reports it once the first frame is swapped. Steps
 * recorded with ended() become durations in summary(), the stretch up to the frame being the last.
 * The probe takes the frame's time on the render thread and queues the report to its own thread.
 * From there the run goes on, quits, or lets the window settle, saves a picture, checks the layout
 * and exits.
 */
#include "app/first_frame_probe.h"

#include "app/app_logging.h"
#include "components/layout_check.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

#include <ctime>

namespace veyra {

namespace {
// Long enough for the theme's colour animation (450 ms) and the page entrance (350 ms).
constexpr int kSettleMs = 900;
} // namespace

void StartupPhases::ended(const char* step) { _phases.append({step, FirstFrameProbe::steadyNowNs()}); }

QString StartupPhases::summary(std::int64_t frameAtNs) const
{
    QStringList parts;
    std::int64_t from = _startedAtNs;
    const auto part = [&](const char* step, std::int64_t until) {
        parts.append(
            QStringLiteral("%1 %2 ms").arg(QLatin1StringView(step)).arg(double(until - from) / 1e6, 0, 'f', 1));
        // Each step begins where the one before it ended: with the start at 0, ends at 5 and 12 ms
        // and the frame at 20 ms, the parts read 5.0, 7.0 and 8.0 ms.
        from = until;
    };
    for (const Phase& phase : _phases)
        part(phase.step, phase.endedAtNs);
    part("drawing", frameAtNs);
    return parts.join(u", ");
}

FirstFrameProbe::FirstFrameProbe(QQuickWindow& window, std::int64_t startedAtNs, const StartupPhases& phases,
                                 QObject* parent)
    : QObject(parent), _window(window), _startedAtNs(startedAtNs), _phases(phases),
      _quitAfterFrame(qEnvironmentVariableIntValue("VEYRA_QUIT_AFTER_FIRST_FRAME") == 1),
      _capturePath(qEnvironmentVariable("VEYRA_CAPTURE"))
{
    if (!_capturePath.isEmpty()) {
        const QStringList size = qEnvironmentVariable("VEYRA_CAPTURE_SIZE").split(u'x');
        // A size that does not split into exactly two parts, such as an unset variable, leaves the
        // window as it is.
        if (size.size() == 2)
            window.resize(size[0].toInt(), size[1].toInt());
    }
    // frameSwapped comes from the render thread: take the time there, report on this thread.
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] {
            // The signal comes again with every later frame; the atomic exchange lets just the
            // first one through.
            if (_seen.exchange(true))
                return;
            const std::int64_t frameAtNs = steadyNowNs();
            QMetaObject::invokeMethod(
                this, [this, frameAtNs] { onFirstFrame(frameAtNs); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

std::int64_t FirstFrameProbe::steadyNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void FirstFrameProbe::onFirstFrame(std::int64_t frameAtNs)
{
    qCInfo(lcApp, "first frame after %.1f ms", double(frameAtNs - _startedAtNs) / 1e6);
    qCInfo(lcApp, "phases: %s", qPrintable(_phases.summary(frameAtNs)));
    emit firstFrameShown();
    // A capture takes precedence over quitting at once, because capture() ends the run itself.
    if (!_capturePath.isEmpty())
        QTimer::singleShot(kSettleMs, this, &FirstFrameProbe::capture);
    else if (_quitAfterFrame)
        QCoreApplication::quit();
}

void FirstFrameProbe::capture()
{
    const QImage image = _window.grabWindow();
    if (image.isNull() || !image.save(_capturePath))
        qCWarning(lcApp, "could not save the window picture to %s", qPrintable(_capturePath));
    // The picture's program fails when a person could not read or reach part of the screen.
    const QStringList problems = LayoutCheck::inspect(_window);
    for (const QString& problem : problems)
        qCWarning(lcApp, "layout: %s", qPrintable(problem));
    QCoreApplication::exit(problems.isEmpty() ? 0 : 1);
}

} // namespace veyra
