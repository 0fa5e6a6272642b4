#include "sync/single_send_body.h"

#include <algorithm>
#include <cstring>

namespace veyra {

SingleSendBody::SingleSendBody(QByteArray body, QObject* parent) : QIODevice(parent), _body(std::move(body))
{
    open(QIODevice::ReadOnly);
}

bool SingleSendBody::seek(qint64 position)
{
    if (position < pos())
        return false;
    return QIODevice::seek(position);
}

qint64 SingleSendBody::readData(char* data, qint64 maxSize)
{
    const qint64 count = std::clamp<qint64>(_body.size() - pos(), 0, maxSize);
    std::memcpy(data, _body.constData() + pos(), size_t(count));
    return count;
}

} // namespace veyra
