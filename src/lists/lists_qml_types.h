#pragma once

// The file picker as the list screens' QML module offers it.

#include "platform/file_picker.h"

#include <QtQml/qqml.h>

namespace veyra::qml {

// The open-file dialogs; FileDialogHost answers its requests, a test installs its own picker.
struct FilePickerType {
    Q_GADGET
    QML_FOREIGN(veyra::FilePicker)
    QML_NAMED_ELEMENT(FilePicker)
    QML_SINGLETON

public:
    static veyra::FilePicker* create(QQmlEngine*, QJSEngine*);
};

} // namespace veyra::qml
