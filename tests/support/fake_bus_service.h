#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <functional>

namespace veyra::test {

// A desktop service on the test's private session bus, on a connection and a thread of its own
// (so that the program under test may also call it blocking), that takes every call to its object
// and what lies below it: it refuses each with an error, answers it, or holds it until the test
// lets the answers go, as a refusing or slow service does. Its introspection offers the
// `interfaceXml` given, for callers that ask before they call.
class FakeBusService final : public QDBusVirtualObject {
public:
    enum class Manner { refuse, answer, hold };
    // The arguments of the answer to a call; none makes an empty answer.
    using Answer = std::function<QVariantList(const QDBusMessage& call)>;

    FakeBusService(QString service, QString path, Manner manner, Answer answer = {}, QString interfaceXml = {});
    ~FakeBusService() override;

    // Owns the service's name on the bus; false when that failed.
    bool start();
    // Answers the calls held so far, or refuses them, and treats later calls in that manner.
    void letHeldGo(Manner manner);
    // The calls taken so far, in order.
    [[nodiscard]] QList<QDBusMessage> calls() const;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void _take(const QDBusMessage& call);

    QString _service;
    QString _path;
    Manner _manner;
    Answer _answerOf;
    QString _interfaceXml;
    QString _connectionName;
    QDBusConnection _bus{QString()};
    QThread _thread;
    mutable QMutex _mutex; // guards the rest
    QList<QDBusMessage> _calls;
    QList<QDBusMessage> _held;
};

} // namespace veyra::test
