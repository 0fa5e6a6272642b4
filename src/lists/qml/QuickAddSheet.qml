import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// One line of text added as an item to a chosen list: by default the one the sheet opened on,
// switched in the "+" menu, which lists "未分类" first. Enter or the check button adds and closes.
AppSheet {
    id: sheet

    // The list the sheet opens on (see QuickAddForm.openingTargetId).
    property alias initialListId: form.targetId
    readonly property alias form: form

    scrollControlled: true
    implicitWidth: 560

    function submit() {
        if (form.submit())
            sheet.done(true);
    }

    QuickAddForm {
        id: form
        store: Services.store
    }

    contentItem: Pane {
        padding: Theme.spacing4xl
        topPadding: Theme.spacingS
        background: null

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Theme.spacingS

            PlainText {
                objectName: "quickAddHeading"
                Layout.fillWidth: true
                text: form.heading
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
                color: Theme.onSurface
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing2xs

                ToolButton {
                    id: targetButton
                    objectName: "chooseList"
                    readonly property alias menu: targetMenu
                    ToolTip.text: "选择清单"
                    ToolTip.visible: hovered
                    contentItem: MaterialIcon { name: "add"; size: 22; color: Theme.primary }
                    onClicked: targetMenu.open()

                    Menu {
                        id: targetMenu
                        objectName: "listMenu"
                        y: targetButton.height

                        Repeater {
                            model: form.choices
                            delegate: MenuItem {
                                id: choice
                                required property var modelData
                                objectName: "listChoice-" + modelData.id
                                height: 48
                                // Without the style's check mark, whose image outlives the window.
                                indicator: null
                                arrow: null
                                // After the menu has let go of this entry: the choice rebuilds the entries.
                                onTriggered: {
                                    const id = modelData.id;
                                    later.call(() => form.choose(id));
                                }
                                contentItem: Row {
                                    spacing: Theme.spacingM
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 10
                                        height: 10
                                        radius: 5
                                        color: "#" + choice.modelData.color
                                    }
                                    PlainText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: choice.modelData.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.fontBody
                                        font.weight: choice.modelData.current ? Font.DemiBold : Font.Normal
                                        color: choice.modelData.current ? Theme.primary : Theme.onSurface
                                    }
                                }
                            }
                        }
                    }
                }
                TextField {
                    id: field
                    objectName: "quickAddField"
                    Layout.fillWidth: true
                    placeholderText: "想做的事，回车保存"
                    focus: true
                    EnterKey.type: Qt.EnterKeyDone
                    onTextEdited: form.text = text
                    onAccepted: sheet.submit()
                    Component.onCompleted: forceActiveFocus()
                }
                ToolButton {
                    objectName: "quickAddSave"
                    enabled: form.canSubmit
                    ToolTip.text: "保存"
                    ToolTip.visible: hovered
                    contentItem: MaterialIcon {
                        name: "check"
                        size: 22
                        color: Theme.primary
                        opacity: parent.enabled ? 1 : 0.38
                    }
                    onClicked: sheet.submit()
                }
            }
            PlainText {
                objectName: "quickAddFootnote"
                text: form.footnote
                font.pixelSize: Theme.fontLabel
                color: Theme.onSurfaceVariant
            }
        }
    }

    Later {
        id: later
    }
}
