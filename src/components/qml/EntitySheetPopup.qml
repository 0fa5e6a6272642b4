import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// The list and habit sheet as the application presents it: EntitySheet inside the shared sheet,
// its height following the content. The sheet's inputs are handed in at creation
// (`sheetProperties`), because it starts from them once. A confirmed name closes the sheet first,
// then `submitted` hands the values on; a taken name shows the toast and keeps it open. The time
// chip opens the time picker, whose answer counts only while this sheet is still shown.
AppSheet {
    id: popup

    property var sheetProperties: ({})
    readonly property EntitySheet sheet: content
    readonly property TimePickerDialog timePicker: picker

    signal submitted(string name, string color, string time, bool shared, bool coEdit, bool reminder)

    scrollControlled: true
    defaultButton: content.confirmButton
    popupsAbove: [picker]

    // Handed in at creation, before the sheet starts from its inputs.
    onSheetPropertiesChanged: {
        for (const key in sheetProperties)
            content[key] = sheetProperties[key];
    }
    onClosed: picker.close()

    contentItem: EntitySheet {
        id: content
        accepting: !popup._settled
        onCloseRequested: popup.done(true)
        onSubmitted: (name, color, time, shared, coEdit, reminder) =>
            popup.submitted(name, color, time, shared, coEdit, reminder)
        onRefused: message => TopToast.show(message)
        onTimePickRequested: picker.open()
    }

    property TimePickerDialog _picker: TimePickerDialog {
        id: picker
        parent: popup.parent
        onFinished: result => {
            if (result === undefined || !popup.opened || popup._settled)
                return;
            content.form.time = result;
        }
    }
}
