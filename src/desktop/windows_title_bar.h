#pragma once

#include <QColor>
#include <QObject>

namespace veyra {

// The C++ side of the caption the application draws itself: its measures and its three buttons.
// The window host treats the bar's area as the window's drag area.
class WindowsTitleBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(int barHeight READ barHeight CONSTANT)
    Q_PROPERTY(int buttonWidth READ buttonWidth CONSTANT)
    Q_PROPERTY(int iconSize READ iconSize CONSTANT)
    // Hover tint of the close button; the others take the on-surface colour at 6%.
    Q_PROPERTY(QColor closeHoverColor READ closeHoverColor CONSTANT)
public:
    using QObject::QObject;

    [[nodiscard]] static int barHeight() { return 38; }
    [[nodiscard]] static int buttonWidth() { return 46; }
    [[nodiscard]] static int iconSize() { return 15; }
    [[nodiscard]] static QColor closeHoverColor() { return QColor::fromRgba(0x22D93025); }

    Q_INVOKABLE void minimize();
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void closeWindow();
};

} // namespace veyra
