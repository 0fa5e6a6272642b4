#pragma once

#include "runner/win32/window_frame.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QScreen;
class QWindow;

namespace veyra {

// The main window's size and place: the first size 1200 × 800 cut to the screen's available area
// and centred, never smaller than 900 × 640, and the last normal rectangle and maximised state
// remembered in "window.ini" (the same line as on every desktop) and restored only where it meets a
// screen. Where the desktop does not let a window choose its position, only the size and the
// maximised state come back.
class MainWindowFrame : public QObject {
    Q_OBJECT

public:
    MainWindowFrame(QWindow& window, QString placementPath, QObject* parent = nullptr);

    // "window.ini" in the user's config folder for this application.
    [[nodiscard]] static QString defaultPlacementPath();

    // Sizes and places the window: the saved placement when it is readable and meets a screen,
    // else the first size centred on the window's screen.
    void place();
    // Writes the placement; run on a real close, never when the window hides to the tray.
    bool save() const;

    [[nodiscard]] QRect normalGeometry() const { return _normal; }

private:
    void recordNormalGeometry();
    [[nodiscard]] bool restore();
    [[nodiscard]] static bool positionsAreHonoured();

    QPointer<QWindow> _window;
    QString _path;
    QRect _normal;
    QTimer _settle;
};

} // namespace veyra
