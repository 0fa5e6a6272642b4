#pragma once

#include "support/manual_timers.h"
#include "components/top_toast.h"

#include <QStringList>

namespace veyra::test {

// The toast layer of a window, installed for the life of the object; every toast shown is kept.
class ToastCapture {
public:
    ToastCapture()
    {
        toast.setHosted(true);
        TopToast::setCurrent(&toast);
        QObject::connect(&toast, &TopToast::changed, [this] {
            if (toast.shown() && toast.serial() != _lastSerial) {
                _lastSerial = toast.serial();
                texts.append(toast.text());
            }
        });
    }
    ~ToastCapture() { TopToast::setCurrent(nullptr); }
    ToastCapture(const ToastCapture&) = delete;
    ToastCapture& operator=(const ToastCapture&) = delete;

    ManualTimers timers;
    TopToast toast{timers};
    QStringList texts;

private:
    int _lastSerial = 0;
};

} // namespace veyra::test
