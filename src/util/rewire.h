#pragma once

#include <QObject>
#include <QPointer>

namespace veyra {

// Points a controller's `source` at `next` and moves the receiver's connection of `signal` to
// it. False when `next` is already the source, so the caller rebuilds only on a real change.
template <typename Source, typename Receiver, typename Signal, typename Slot>
bool rewire(Receiver* receiver, QPointer<Source>& source, Source* next, Signal signal, Slot slot)
{
    if (source == next)
        return false;
    if (source)
        QObject::disconnect(source, nullptr, receiver, nullptr);
    source = next;
    if (source)
        QObject::connect(source, signal, receiver, slot);
    return true;
}

} // namespace veyra
