#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

namespace veyra {

// One running instance per data folder. The instance holds a lock file in the data folder, beside
// the store, which the kernel releases when the process ends however it ends; a second start on the
// same folder hands its arguments to the holder and ends, and the holder brings its window forward,
// also from the tray. The hand-over goes through a local socket in the user's runtime folder whose
// name comes from the data folder, so two data folders run side by side; only the user can connect
// to it, and only the lock's holder ever replaces it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Start {
        first,      // this process holds the data folder and listens for later starts
        handedOver, // a running instance took the arguments; this process ends
        busy,       // another process holds the data folder but took no hand-over
    };

    // `holderStart`: how long a later start waits for a holder that has the lock but does not listen yet.
    explicit SingleInstance(const QString& dataFolder, std::chrono::milliseconds holderStart = std::chrono::seconds(10),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's path for a data folder.
    [[nodiscard]] static QString socketPathFor(const QString& dataFolder);
    // The lock file's path for a data folder.
    [[nodiscard]] static QString lockPathFor(const QString& dataFolder);

    // Takes the data folder, or hands the arguments to the instance that holds it.
    [[nodiscard]] Start start(const QStringList& arguments);
    // Runs the handler for each later start, with its arguments; starts that came before the handler
    // was set are handed to it at once. A later handler replaces the earlier.
    void onActivated(std::function<void(const QStringList&)> handler);

private:
    enum class Lock { taken, held, unavailable };

    [[nodiscard]] Lock tryLock();
    [[nodiscard]] bool handOver(const QStringList& arguments) const;
    void listen();
    void accept();
    void activate(const QStringList& arguments);

    QString _folder;
    QString _path;
    std::chrono::milliseconds _holderStart;
    int _lockFd = -1;
    QLocalServer _server;
    std::function<void(const QStringList&)> _handler;
    QList<QStringList> _pending;
};

} // namespace veyra
