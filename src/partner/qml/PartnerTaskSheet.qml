import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Partner

// The details of a partner's task, read-only, with the way to the evaluate sheet. Opened through
// PartnerSheets.showPartnerTaskSheet.
AppSheet {
    id: popup

    // The caller's item, from which the evaluate sheet opens in turn.
    property Item context
    property alias comments: view.comments
    property alias task: view.task
    property alias day: view.day

    PartnerTaskView { id: view }

    contentItem: Pane {
        padding: 24
        topPadding: 8
        background: null

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                TaBadge {}
                Label {
                    objectName: "partnerSheetTitle"
                    Layout.fillWidth: true
                    text: view.title
                    wrapMode: Text.Wrap
                    font.pixelSize: 20
                    font.bold: true
                    color: Theme.onSurface
                }
            }
            Label {
                objectName: "partnerSheetDetails"
                Layout.fillWidth: true
                text: view.detailLine
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
            RowLayout {
                visible: view.starred
                spacing: 6
                MaterialIcon { name: "star"; size: 18; color: Theme.tertiary }
                Label { text: "TA 为这项标了星"; color: Theme.onSurfaceVariant }
            }
            Rectangle {
                visible: view.note.length > 0
                Layout.fillWidth: true
                implicitHeight: noteText.implicitHeight + 24
                radius: 12
                color: Theme.surfaceContainerHigh
                Label {
                    id: noteText
                    anchors.fill: parent
                    anchors.margins: 12
                    text: view.note
                    wrapMode: Text.Wrap
                    color: Theme.onSurface
                }
            }
            Button {
                objectName: "evaluateButton"
                Layout.fillWidth: true
                text: "评价这个计划"
                contentItem: Row {
                    spacing: 6
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "favorite"
                        size: 18
                        color: Theme.primary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.parent.text
                        color: Theme.primary
                        font.pixelSize: 14
                    }
                }
                onClicked: {
                    popup.done(true);
                    PartnerSheets.showEvaluateSheet(popup.context, {
                        comments: view.comments, targetId: view.taskId, targetKind: "task",
                        displayTitle: view.title,
                    });
                }
            }
        }
    }
}
