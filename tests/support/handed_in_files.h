#pragma once

#include "platform/file_picker.h"

#include <QMetaObject>

namespace veyra::test {

// Stands in for the open-file dialogs while it lives: every request is answered, after the current
// event, with the files handed in for it (nothing, as a cancelled dialog, when none were), or
// with a failure when one was asked for.
class HandedInFiles final : public FilePicker {
    Q_OBJECT

public:
    HandedInFiles() { FilePicker::setCurrent(this); }
    ~HandedInFiles() override { FilePicker::setCurrent(nullptr); }

    // The answer to the next request.
    Q_INVOKABLE void handIn(const QStringList& paths) { _next = paths; }
    // The next request fails, as a dialog that could not be shown.
    Q_INVOKABLE void failNext() { _failNext = true; }
    // The kinds asked for so far, in order.
    QList<Kind> asked;

protected:
    void open(int request, Kind kind, bool) override
    {
        asked.append(kind);
        QMetaObject::invokeMethod(
            this,
            [this, request, paths = std::exchange(_next, {}), failing = std::exchange(_failNext, false)] {
                if (failing)
                    fail(request);
                else
                    answerPaths(request, paths);
            },
            Qt::QueuedConnection);
    }

private:
    QStringList _next;
    bool _failNext = false;
};

} // namespace veyra::test
