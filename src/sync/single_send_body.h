#pragma once

#include <QByteArrayList>
#include <QIODevice>

namespace veyra {

// The body of a request that must reach the server at most once. Qt's HTTP layer quietly sends a
// request again when its connection drops before the reply, whatever the method, and rewinds the
// body for that. This body refuses to rewind once reading has begun, which turns such a resend
// into a failed reply. (A QBuffer would not do: Qt reads a buffer's bytes directly.)
// The body is its pieces one after the other, so that a large one is sent where it lies; once
// sent, the large ones go back to spareTexts() (util/spare_byte_arrays.h).
class SingleSendBody : public QIODevice {
    Q_OBJECT
public:
    explicit SingleSendBody(QByteArrayList pieces, QObject* parent = nullptr);
    ~SingleSendBody() override;

    [[nodiscard]] qint64 size() const override { return _size; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArrayList _pieces;
    qint64 _size = 0;
};

} // namespace veyra
