/*
 * Sizes and places the main window at start and remembers its placement for the next one. Placing
 * tries the saved file first and falls back to a centred default. While the window lives, its
 * geometry changes start a zero-length timer that records the rectangle only in the normal state,
 * and saving writes that rectangle together with the maximised flag, so a window closed while
 * maximised still has a normal size to return to.
 */
#include "runner/main_window_frame.h"

#include "runner/runner_logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Larger files are not placement files.
constexpr qint64 kMaxPlacementBytes = 256;

// Right and bottom are computed as exclusive edges: QRect's own right() is one less, 1919 instead
// of 1920 for a 1920 wide screen at 0.
runner::ScreenRect toScreenRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

MainWindowFrame::MainWindowFrame(QWindow& window, QString placementPath, QObject* parent)
    : QObject(parent), _window(&window), _path(std::move(placementPath))
{
    window.setMinimumSize(QSize(runner::kMinimumWidth, runner::kMinimumHeight));
    // A maximise moves and sizes the window before its state says so: a new rectangle counts as
    // normal only when no state change follows it within the same turn of the event loop.
    _settle.setSingleShot(true);
    _settle.setInterval(0);
    connect(&_settle, &QTimer::timeout, this, &MainWindowFrame::recordNormalGeometry);
    // Each change restarts the timer, so a move and resize in one turn are recorded once, with the
    // final rectangle.
    for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(&window, changed, &_settle, qOverload<>(&QTimer::start));
    // Any state change drops the waiting record; a return to normal starts a new one, since the
    // geometry signals may have come before it.
    connect(&window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        _settle.stop();
        if (state == Qt::WindowNoState)
            _settle.start();
    });
}

QString MainWindowFrame::defaultPlacementPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/window.ini"_s;
}

bool MainWindowFrame::positionsAreHonoured() { return !QGuiApplication::platformName().startsWith(u"wayland"_s); }

void MainWindowFrame::place()
{
    if (!_window || restore())
        return;
    QScreen* screen = _window->screen();
    if (!screen) {
        _window->resize(runner::kDefaultWidth, runner::kDefaultHeight);
        return;
    }
    const QRect available = screen->availableGeometry();
    const runner::ScreenRect frame
        = runner::initialWindowRect(0, 0, runner::kDefaultWidth, runner::kDefaultHeight, 1.0, toScreenRect(available));
    _window->setGeometry(QRect(frame.left, frame.top, frame.width(), frame.height()));
    // Recorded directly, so that a save has a valid rectangle even before the event loop has run.
    recordNormalGeometry();
}

bool MainWindowFrame::restore()
{
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto saved = runner::parsePlacement(file.read(kMaxPlacementBytes).toStdString());
    if (!saved)
        return false;
    const runner::SavedPlacement placement = runner::widenedToRestoreMinimum(*saved, 1.0);
    const auto screens = QGuiApplication::screens();
    // The screens only decide whether the placement is usable; the rectangle applied below is the
    // saved one, not the one computed here.
    const bool meetsAScreen = std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen* screen) {
        return runner::restoredRect(placement, toScreenRect(screen->availableGeometry())).has_value();
    });
    if (!meetsAScreen)
        return false;
    if (positionsAreHonoured())
        _window->setGeometry(QRect(placement.left, placement.top, placement.width, placement.height));
    else
        _window->resize(placement.width, placement.height);
    // Must come before maximising: once the state is not normal, recording is skipped and the
    // restored rectangle would not be remembered.
    recordNormalGeometry();
    if (placement.maximised)
        _window->setWindowStates(Qt::WindowMaximized);
    return true;
}

void MainWindowFrame::recordNormalGeometry()
{
    if (_window && _window->windowStates() == Qt::WindowNoState)
        _normal = _window->geometry();
}

bool MainWindowFrame::save() const
{
    // Before the first record the rectangle is invalid, and an existing file is left as it is.
    if (!_window || !_normal.isValid())
        return false;
    QDir().mkpath(QFileInfo(_path).absolutePath());
    const bool maximised = _window->windowStates().testFlag(Qt::WindowMaximized);
    QSaveFile file(_path);
    const std::string line
        = runner::formatPlacement({_normal.x(), _normal.y(), _normal.width(), _normal.height(), maximised});
    // QSaveFile replaces the old file only on commit, so a failed write keeps the previous
    // placement.
    if (!file.open(QIODevice::WriteOnly) || file.write(line.data(), qint64(line.size())) != qint64(line.size())
        || !file.commit()) {
        qCWarning(lcRunner, "cannot save the window's placement in %s", qPrintable(_path));
        return false;
    }
    return true;
}

} // namespace veyra
