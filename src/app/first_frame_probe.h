#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <QList>

#include <atomic>
#include <cstdint>

class QQuickWindow;

namespace veyra {

// The steps of the start-up up to the first frame, each with the time it ended on the steady
// clock, so that the first-frame log tells where the time went.
class StartupPhases {
public:
    explicit StartupPhases(std::int64_t startedAtNs) : _startedAtNs(startedAtNs) {}

    // The step named `step` (plain ASCII) ended now.
    void ended(const char* step);
    // "library 80.0 ms, preferences 2.0 ms, ...", ending with the drawing up to `frameAtNs`.
    [[nodiscard]] QString summary(std::int64_t frameAtNs) const;

private:
    struct Phase {
        const char* step;
        std::int64_t endedAtNs;
    };
    std::int64_t _startedAtNs;
    QList<Phase> _phases;
};

// Watches the root window's first drawn frame: logs the time since the process started and,
// when asked through the environment, quits right after it (start-up measurements) or saves a
// picture of the settled window and quits (screen renders). The log names the start-up's phases
// on a line of its own.
//
//   VEYRA_QUIT_AFTER_FIRST_FRAME=1   quit once the first frame is drawn
//   VEYRA_CAPTURE=<file.png>         save the window to the file, check its layout (LayoutCheck),
//                                    then quit, with exit code 1 when the check saw problems
//   VEYRA_CAPTURE_SIZE=<w>x<h>       the window's size for the picture
class FirstFrameProbe : public QObject {
    Q_OBJECT

public:
    FirstFrameProbe(QQuickWindow& window, std::int64_t startedAtNs, const StartupPhases& phases,
                    QObject* parent = nullptr);

    [[nodiscard]] static std::int64_t steadyNowNs();

signals:
    // Once, on the UI thread, after the first frame is on screen.
    void firstFrameShown();

private:
    void onFirstFrame(std::int64_t frameAtNs);
    void capture();

    QQuickWindow& _window;
    std::int64_t _startedAtNs;
    const StartupPhases& _phases;
    std::atomic_bool _seen = false;
    bool _quitAfterFrame = false;
    QString _capturePath;
};

} // namespace veyra
