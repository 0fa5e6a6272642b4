/*
 * Presents a list of byte arrays as one stream read front to back: each read works out its piece
 * from the device position alone.
 */
#include "sync/single_send_body.h"

#include "util/spare_byte_arrays.h"

#include <algorithm>
#include <cstring>

namespace veyra {

SingleSendBody::SingleSendBody(QByteArrayList pieces, QObject* parent) : QIODevice(parent), _pieces(std::move(pieces))
{
    for (const QByteArray& piece : _pieces)
        _size += piece.size();
    open(QIODevice::ReadOnly);
}

SingleSendBody::~SingleSendBody()
{
    for (QByteArray& piece : _pieces)
        spareTexts().give(std::move(piece));
}

bool SingleSendBody::seek(qint64 position)
{
    // Seeking to the current position passes, so a return to 0 still succeeds while nothing has
    // been read.
    if (position < pos())
        return false;
    return QIODevice::seek(position);
}

qint64 SingleSendBody::readData(char* data, qint64 maxSize)
{
    qint64 skipped = pos(); // of the piece the reading is in
    qint64 copied = 0;
    for (const QByteArray& piece : _pieces) {
        if (copied == maxSize)
            break;
        // With pieces of 3 and 5 bytes at position 4, the first is passed over and leaves 1, so
        // copying starts at the second piece's second byte.
        if (skipped >= piece.size()) {
            skipped -= piece.size();
            continue;
        }
        const qint64 count = std::min<qint64>(piece.size() - skipped, maxSize - copied);
        std::memcpy(data + copied, piece.constData() + skipped, size_t(count));
        copied += count;
        skipped = 0;
    }
    return copied;
}

} // namespace veyra
