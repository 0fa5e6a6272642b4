#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

#include <functional>

namespace veyra {

// One running instance per data folder. A second start on the same folder hands its arguments to
// the first and ends; the first brings its window forward, also from the tray. The two meet on a
// local socket in the user's runtime folder whose name comes from the data folder, so two data
// folders run side by side; only the user can connect to it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's path for a data folder.
    [[nodiscard]] static QString socketPathFor(const QString& dataFolder);

    // A second start: true when a running instance took the arguments.
    [[nodiscard]] bool handOver(const QStringList& arguments) const;
    // The first start: listens for later ones, replacing a socket that a crashed instance left.
    bool listen();
    // Runs the handler for each later start, with its arguments; starts that came before the handler
    // was set are handed to it at once. A later handler replaces the earlier.
    void onActivated(std::function<void(const QStringList&)> handler);

private:
    void accept();
    void activate(const QStringList& arguments);

    QString _path;
    QLocalServer _server;
    std::function<void(const QStringList&)> _handler;
    QList<QStringList> _pending;
};

} // namespace veyra
