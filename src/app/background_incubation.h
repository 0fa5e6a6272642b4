#pragma once

#include <QQmlIncubationController>
#include <QTimer>

namespace veyra {

// Makes what the screens create in the background (an asynchronous Loader and the delegates of
// the views inside it) in short slices, one event each and back to back while there is work:
// frames, input and timers come between two slices, so the window never stalls for a whole page,
// and the page is in about as soon as if it were made at once. The window's own controller
// makes a third of a frame's time per frame only, which takes several times as long.
class BackgroundIncubation : public QObject, public QQmlIncubationController {
public:
    explicit BackgroundIncubation(QObject* parent = nullptr);

protected:
    void incubatingObjectCountChanged(int incubatingObjectCount) override;

private:
    void incubateSlice();

    QTimer _slices;
};

} // namespace veyra
