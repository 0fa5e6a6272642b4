#include "app/background_incubation.h"

namespace veyra {

namespace {
// Half a frame at 60 Hz: an animation that runs meanwhile still gets most of its frames.
constexpr int kSliceMs = 8;
} // namespace

BackgroundIncubation::BackgroundIncubation(QObject* parent) : QObject(parent)
{
    // A zero timer waits behind every other pending event.
    _slices.setInterval(0);
    connect(&_slices, &QTimer::timeout, this, &BackgroundIncubation::incubateSlice);
}

void BackgroundIncubation::incubatingObjectCountChanged(int incubatingObjectCount)
{
    if (incubatingObjectCount > 0)
        _slices.start();
    else
        _slices.stop();
}

void BackgroundIncubation::incubateSlice() { incubateFor(kSliceMs); }

} // namespace veyra
