/*
 * Routes Qt's message output into a list by swapping the global message handler, a plain function
 * that finds the living capture through a static pointer; captured lines do not reach the previous
 * handler.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace veyra::test {

// Collects the debug console lines written while it lives (one capture at a time).
class DebugCapture {
public:
    DebugCapture() : _previous(qInstallMessageHandler(&DebugCapture::handle)) { active() = this; }
    ~DebugCapture()
    {
        // Cleared before the old handler returns, so a message arriving in between is dropped
        // instead of reaching a dying object.
        active() = nullptr;
        qInstallMessageHandler(_previous);
    }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    [[nodiscard]] QStringList linesContaining(const QString& text) const { return lines.filter(text); }

    QStringList lines;

private:
    static DebugCapture*& active()
    {
        static DebugCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (active())
            active()->lines.append(message);
    }

    QtMessageHandler _previous;
};

} // namespace veyra::test
