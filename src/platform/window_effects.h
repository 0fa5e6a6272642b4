#pragma once

#include <QObject>
#include <QRgb>

class QWindow;

namespace veyra {

class DesktopCompositing;

// The see-through backgrounds a desktop may draw behind the window.
enum class WindowEffect { acrylic, mica, transparent };

// Effects on the window background. Each call says whether the effect now stands.
class WindowEffects : public QObject {
    Q_OBJECT
public:
    // Whether the desktop can show any effect at all now.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    virtual bool initialize() = 0;
    virtual bool setEffect(WindowEffect effect, QRgb tint) = 0;
    virtual void disable() = 0;

signals:
    // The desktop started or stopped being able to show the effects.
    void availabilityChanged();
};

// What a compositing desktop offers a window with an alpha channel: a transparent background, which
// the view tints itself. Blurred materials are not offered here; a window without alpha gets none,
// and neither does any window while the desktop does not composite.
class CompositorWindowEffects final : public WindowEffects {
    Q_OBJECT
public:
    CompositorWindowEffects(QWindow* window, DesktopCompositing& compositing);

    // Windows created from now on get an alpha channel, which a window cannot gain once it is
    // shown: the glass switch then takes effect while the program runs, and so does a compositor
    // that starts later. An opaque window with alpha looks the same without a compositor. Called
    // before the first window is created.
    static void prepareWindows();

    [[nodiscard]] bool isAvailable() const override;
    bool initialize() override;
    bool setEffect(WindowEffect effect, QRgb tint) override;
    void disable() override {}

private:
    QWindow* _window;
    DesktopCompositing& _compositing;
};

} // namespace veyra
