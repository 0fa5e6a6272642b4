#pragma once

#include "sync/update_installer.h"
#include "sync/updater.h"

#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

namespace veyra {

enum class BackgroundPhase { downloading, ready, failed, cancelled };

// Where the one update download of the process stands. Immutable: a change makes a copy.
struct BackgroundUpdateState {
    QString file;   // the package's file name on the server
    QString latest; // the version it installs; may be empty
    std::optional<QString> sha256;
    BackgroundPhase phase = BackgroundPhase::downloading;
    double progress = 0;          // 0 to 1
    std::optional<QString> path;  // the verified package
    std::optional<QString> error; // why it failed or stopped
    bool resumable = false;       // it stopped with a partial file that a retry continues

    struct Changes {
        std::optional<BackgroundPhase> phase;
        std::optional<double> progress;
        std::optional<QString> path;
        std::optional<QString> error;
        std::optional<bool> resumable;
    };
    // What is not given keeps its value: a path or an error is never cleared by a copy.
    [[nodiscard]] BackgroundUpdateState copyWith(const Changes& changes) const;
};

// Lets the progress of a download through when it moved by a whole percent point or 250 ms
// passed since the last one that went out; the rest would only flood the window and the taskbar.
class ProgressGate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds minimumGap{250};
    static constexpr double minimumStep = 0.01;

    explicit ProgressGate(std::function<Clock::time_point()> now = [] { return Clock::now(); }) : _now(std::move(now))
    {
    }

    [[nodiscard]] bool admits(double progress);
    void reset() { _last.reset(); }

private:
    std::function<Clock::time_point()> _now;
    std::optional<std::pair<double, Clock::time_point>> _last;
};

// The process-wide state of the background update: at most one download at a time, which
// outlives the screens that started it. It finds a package verified earlier, downloads with
// resumption otherwise, and shows the progress on the taskbar through the sink.
class BackgroundUpdate : public QObject {
    Q_OBJECT

public:
    // A value from 0 to 1 shows the taskbar's bar, nothing clears it.
    using ProgressSink = std::function<void(std::optional<double>)>;

    explicit BackgroundUpdate(QString supportDir, ProgressSink taskbar = {}, ProgressGate gate = ProgressGate(),
                              UpdaterLimits limits = {}, QObject* parent = nullptr);

    // The instance the screens use: the installed one, else one over the application-support
    // folder without taskbar.
    [[nodiscard]] static BackgroundUpdate& current();
    static void setCurrent(BackgroundUpdate* update);

    [[nodiscard]] const std::optional<BackgroundUpdateState>& state() const { return _state; }
    [[nodiscard]] bool active() const { return _state && _state->phase == BackgroundPhase::downloading; }
    // The ready package is being unpacked.
    [[nodiscard]] bool installing() const { return _installing; }

    // Starts the download of the package the check reply names, or finds it ready; does nothing
    // without a file name or while a download runs. Completes when the download has ended.
    QCoro::Task<void> start(QVariantMap reply);
    // Unpacks the ready package off the UI thread (a large one takes a while) and says what to
    // show; nothing to do without a ready package or while one is being unpacked.
    QCoro::Task<UpdateInstall> install();
    // The running download stops after the chunk in progress.
    void requestCancel() { _updater.setDownloadCancelRequested(true); }

    // What the check at start does with a download that a closed application interrupted: a
    // partial file of the announced package resumes at once (the user had accepted it), any
    // other partial file is removed. True when it resumed.
    bool resumeInterrupted(const QVariantMap& reply);
    // The reply announces no update: every partial download is obsolete.
    void forgetInterrupted();

    [[nodiscard]] Updater& updater() { return _updater; }

    // The silent check of a start, which also settles the interrupted downloads when the server
    // announces nothing new.
    static QCoro::Task<std::optional<QVariantMap>> checkAtStart(QString version);

signals:
    void changed();

private:
    void setState(BackgroundUpdateState state);
    void showProgress(double progress);

    Updater _updater;
    ProgressSink _taskbar;
    ProgressGate _gate;
    std::optional<BackgroundUpdateState> _state;
    bool _installing = false;
};

} // namespace veyra
