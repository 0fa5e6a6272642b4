#include "runner/single_instance.h"

#include "runner/runner_logging.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Both ends are this program on this machine: a running instance answers at once, and a hung one
// must not hold a second start for long.
constexpr int kHandOverWaitMs = 5000;
constexpr int kRetryPauseMs = 20;
// Larger hand-overs come from no start of this program.
constexpr qint64 kMaxHandOverBytes = 64 * 1024;
constexpr char kReceived = '1';

QByteArray encode(const QStringList& arguments)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << arguments;
    return bytes;
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, std::chrono::milliseconds holderStart, QObject* parent)
    : QObject(parent), _folder(dataFolder), _path(socketPathFor(dataFolder)), _holderStart(holderStart)
{
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance()
{
    _server.close();
    if (_lockFd >= 0)
        ::close(_lockFd);
}

QString SingleInstance::lockPathFor(const QString& dataFolder) { return QDir(dataFolder).filePath(u"veyra.lock"_s); }

QString SingleInstance::socketPathFor(const QString& dataFolder)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QString folder = QDir(dataFolder).canonicalPath().isEmpty() ? QDir::cleanPath(QDir(dataFolder).absolutePath())
                                                                      : QDir(dataFolder).canonicalPath();
    const QByteArray key = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return runtime + u"/veyra-"_s + QString::fromLatin1(key) + u".socket"_s;
}

SingleInstance::Start SingleInstance::start(const QStringList& arguments)
{
    const QDeadlineTimer deadline(_holderStart);
    for (;;) {
        const Lock lock = tryLock();
        if (lock == Lock::taken) {
            listen();
            return Start::first;
        }
        if (handOver(arguments))
            return Start::handedOver;
        if (lock == Lock::unavailable) {
            // A data folder that takes no lock file (read-only) is still read: the socket alone
            // tells a running instance apart.
            listen();
            return Start::first;
        }
        if (deadline.hasExpired()) {
            qCWarning(lcRunner, "another process holds the data folder and takes no start");
            return Start::busy;
        }
        // The holder has just started and listens in a moment, or has just ended.
        QThread::msleep(kRetryPauseMs);
    }
}

SingleInstance::Lock SingleInstance::tryLock()
{
    if (_lockFd < 0) {
        QDir().mkpath(_folder);
        // Not inherited by the programs this one starts: they must not keep the folder taken.
        _lockFd = ::open(QFile::encodeName(lockPathFor(_folder)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (_lockFd < 0) {
            qCWarning(lcRunner, "cannot open the data folder's lock file: %s", strerror(errno));
            return Lock::unavailable;
        }
    }
    return ::flock(_lockFd, LOCK_EX | LOCK_NB) == 0 ? Lock::taken : Lock::held;
}

bool SingleInstance::handOver(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(_path);
    if (!socket.waitForConnected(kHandOverWaitMs))
        return false;
    const QByteArray message = encode(arguments);
    QDataStream out(&socket);
    out.setVersion(QDataStream::Qt_6_4);
    out << message;
    socket.waitForBytesWritten(kHandOverWaitMs);
    // Answered once the running instance has the arguments.
    const bool received = socket.waitForReadyRead(kHandOverWaitMs) && socket.read(1) == QByteArray(1, kReceived);
    if (!received)
        qCWarning(lcRunner, "the running instance did not take over the start");
    return received;
}

void SingleInstance::listen()
{
    // Only the lock's holder gets here: a socket already there is a dead holder's leftover.
    QLocalServer::removeServer(_path);
    if (!_server.listen(_path))
        qCWarning(lcRunner, "cannot listen for later starts: %s", qPrintable(_server.errorString()));
}

void SingleInstance::onActivated(std::function<void(const QStringList&)> handler)
{
    _handler = std::move(handler);
    for (const QStringList& arguments : std::exchange(_pending, {}))
        activate(arguments);
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = _server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer(socket)] {
            if (!socket)
                return;
            if (socket->bytesAvailable() > kMaxHandOverBytes) {
                socket->abort();
                return;
            }
            QDataStream in(socket.data());
            in.setVersion(QDataStream::Qt_6_4);
            in.startTransaction();
            QByteArray message;
            in >> message;
            if (!in.commitTransaction())
                return; // the rest is still on its way
            QDataStream fields(message);
            fields.setVersion(QDataStream::Qt_6_4);
            QStringList arguments;
            fields >> arguments;
            if (fields.status() != QDataStream::Ok) {
                socket->abort();
                return;
            }
            socket->write(QByteArray(1, kReceived));
            socket->flush();
            activate(arguments);
        });
    }
}

void SingleInstance::activate(const QStringList& arguments)
{
    if (_handler)
        _handler(arguments);
    else
        _pending.append(arguments);
}

} // namespace veyra
