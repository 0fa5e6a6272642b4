import QtQuick
import Veyra.Components
import Veyra.Milestones

// What a book's rows open, for the card and the page alike: the edit sheet of an own milestone,
// the action pill of a long press or right click, and a partner milestone's detail sheet.
Item {
    id: sheets

    // The edit sheet once a row or the add button has asked for it; null until then.
    readonly property alias editSheet: editSheetHolder.popup
    readonly property alias pill: pill

    // Opens the edit sheet for one of the own milestones; an empty id adds a new one. False when the
    // milestone is gone.
    function showMilestoneEditSheet(milestoneId) {
        return editSheetHolder.make().openFor(milestoneId)
    }
    // Connects a row's requests; each host calls it for the rows it builds.
    function serve(row) {
        row.editRequested.connect(milestoneId => sheets.showMilestoneEditSheet(milestoneId));
        row.partnerDetailRequested.connect(details =>
            Sheets.openPopup(sheets, Qt.resolvedUrl("PartnerMilestoneSheet.qml"), {details: details}));
        row.actionsRequested.connect((target, at, actions) => pill.show(target, at, actions));
    }

    LazyPopup {
        id: editSheetHolder
        MilestoneEditSheet {
            objectName: "milestoneEditSheet"
        }
    }
    ActionsPill {
        id: pill
        objectName: "milestoneActionsPill"
    }
}
