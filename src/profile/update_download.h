#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class BackgroundUpdate;

// The update screens' view of the process-wide background update: its phase and texts, and the
// start, cancel and install of a package. Any number of these may watch the one download.
class UpdateDownload : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "none", "downloading", "ready", "failed" or "cancelled".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString downloadTitle READ downloadTitle NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    // A verified package waits to be installed.
    Q_PROPERTY(bool readyToInstall READ readyToInstall NOTIFY changed)
    Q_PROPERTY(QString installLabel READ installLabel NOTIFY changed)
    // The ready package is being unpacked; a second install waits for it to end.
    Q_PROPERTY(bool installing READ installing NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)

public:
    explicit UpdateDownload(QObject* parent = nullptr);

    [[nodiscard]] QString phase() const;
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString downloadTitle() const;
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] bool readyToInstall() const;
    [[nodiscard]] QString installLabel() const;
    [[nodiscard]] bool installing() const;
    [[nodiscard]] QString failureText() const;

    // The new-version dialog's texts of a check reply: {title, notes, sizeText}.
    [[nodiscard]] Q_INVOKABLE QVariantMap offerOf(const QVariantMap& reply) const;

    // Starts the package of the reply (or finds it ready); `startEnded` follows when the
    // download has ended, at once when nothing was started.
    Q_INVOKABLE void start(const QVariantMap& reply);
    Q_INVOKABLE void cancel();
    // Unpacks a ready zip beside itself, off the UI thread, and shows the folder in the file
    // manager; a failure is a toast and the package stays ready for another try.
    Q_INVOKABLE void install();

signals:
    void changed();
    void startEnded();

private:
    [[nodiscard]] BackgroundUpdate& update() const;
    [[nodiscard]] QString versionOr(const QString& prefix, const QString& fallback) const;
};

} // namespace veyra
