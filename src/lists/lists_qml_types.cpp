#include "lists/lists_qml_types.h"

#include <QJSEngine>

namespace veyra::qml {

veyra::FilePicker* FilePickerType::create(QQmlEngine*, QJSEngine*)
{
    veyra::FilePicker* picker = &veyra::FilePicker::current();
    // The process's picker; no engine owns it.
    QJSEngine::setObjectOwnership(picker, QJSEngine::CppOwnership);
    return picker;
}

} // namespace veyra::qml
