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
    objectName: "partnerTaskSheet"

    // The caller's item, from which the evaluate sheet opens in turn.
    property Item context
    property alias comments: view.comments
    property alias task: view.task
    property alias day: view.day

    PartnerTaskView { id: view }

    contentItem: Pane {
        padding: Theme.spacing4xl
        topPadding: Theme.spacingS
        background: null

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Theme.spacingL

            RowLayout {
                spacing: Theme.spacingS
                Layout.fillWidth: true
                TaBadge {}
                PlainText {
                    objectName: "partnerSheetTitle"
                    Layout.fillWidth: true
                    text: view.title
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                    color: Theme.onSurface
                }
            }
            PlainText {
                objectName: "partnerSheetDetails"
                Layout.fillWidth: true
                text: view.detailLine
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
            RowLayout {
                visible: view.starred
                spacing: Theme.spacingXs
                MaterialIcon { name: "star"; size: 18; color: Theme.tertiary }
                PlainText { text: "TA 为这项标了星"; color: Theme.onSurfaceVariant }
            }
            Rectangle {
                visible: view.note.length > 0
                Layout.fillWidth: true
                implicitHeight: noteText.implicitHeight + 24
                radius: 12
                color: Theme.surfaceContainerHigh
                PlainText {
                    id: noteText
                    anchors.fill: parent
                    anchors.margins: Theme.spacingL
                    text: view.note
                    wrapMode: Text.Wrap
                    color: Theme.onSurface
                }
            }
            Button {
                id: evaluateButton
                objectName: "evaluateButton"
                Layout.fillWidth: true
                text: "评价这个计划"
                contentItem: Row {
                    spacing: Theme.spacingXs
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "favorite"
                        size: 18
                        color: Theme.primary
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: evaluateButton.text
                        color: Theme.primary
                        font.pixelSize: Theme.fontBody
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
