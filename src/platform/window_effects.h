#pragma once

#include <QRgb>

class QWindow;

namespace veyra {

// The see-through backgrounds a desktop may draw behind the window.
enum class WindowEffect { acrylic, mica, transparent };

// Effects on the window background. Each call says whether the effect now stands.
class WindowEffects {
public:
    virtual ~WindowEffects() = default;

    virtual bool initialize() = 0;
    virtual bool setEffect(WindowEffect effect, QRgb tint) = 0;
    virtual void disable() = 0;
};

// What a compositing desktop offers a window with an alpha channel: a transparent background, which
// the view tints itself. Blurred materials are not offered here; a window without alpha gets none.
class CompositorWindowEffects final : public WindowEffects {
public:
    explicit CompositorWindowEffects(QWindow* window) : _window(window) {}

    // Windows created from now on get an alpha channel, which a window cannot gain once it is
    // shown: the glass switch then takes effect while the program runs. Called before the first
    // window is created.
    static void prepareWindows();

    bool initialize() override;
    bool setEffect(WindowEffect effect, QRgb tint) override;
    void disable() override {}

private:
    QWindow* _window;
};

} // namespace veyra
