#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>

class QQuickWindow;

namespace veyra {

// Watches the root window's first drawn frame: logs the time since the process started and,
// when asked through the environment, quits right after it (start-up measurements) or saves a
// picture of the settled window and quits (screen renders).
//
//   VEYRA_QUIT_AFTER_FIRST_FRAME=1   quit once the first frame is drawn
//   VEYRA_CAPTURE=<file.png>         save the window to the file, check its layout (LayoutCheck),
//                                    then quit, with exit code 1 when the check saw problems
//   VEYRA_CAPTURE_SIZE=<w>x<h>       the window's size for the picture
class FirstFrameProbe : public QObject {
    Q_OBJECT

public:
    FirstFrameProbe(QQuickWindow& window, std::int64_t startedAtNs, QObject* parent = nullptr);

    [[nodiscard]] static std::int64_t steadyNowNs();

signals:
    // Once, on the UI thread, after the first frame is on screen.
    void firstFrameShown();

private:
    void onFirstFrame(double elapsedMs);
    void capture();

    QQuickWindow& _window;
    std::int64_t _startedAtNs;
    std::atomic_bool _seen = false;
    bool _quitAfterFrame = false;
    QString _capturePath;
};

} // namespace veyra
