import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// "最近删除": the journal entries deleted lately, newest first, each put back with "恢复". The
// store keeps at most fifteen; nothing is deleted for good here.
AppSheet {
    id: sheet

    readonly property alias trash: trash

    objectName: "journalTrashSheet"
    scrollControlled: true
    implicitWidth: 560
    implicitHeight: scroller.implicitHeight

    JournalTrash {
        id: trash
        store: Services.store
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: column.implicitHeight + 48
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: sheet.bottomSheet ? 4 : 24
            width: scroller.width - 48
            spacing: Theme.spacing2xs

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.spacingS
                PlainText {
                    Layout.fillWidth: true
                    text: "最近删除"
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                }
                PlainText {
                    objectName: "trashCount"
                    visible: text !== ""
                    text: trash.countText
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                }
            }

            PlainText {
                objectName: "trashEmpty"
                visible: trash.rows.length === 0
                Layout.topMargin: Theme.spacingL
                Layout.bottomMargin: Theme.spacingL
                text: "没有已删除的日记"
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBody
            }

            Repeater {
                model: trash.rows
                delegate: RowLayout {
                    id: item
                    required property var modelData
                    objectName: "trashRow-" + modelData.key
                    Layout.fillWidth: true
                    Layout.preferredHeight: 60
                    spacing: Theme.spacingL

                    Item {
                        implicitWidth: 30
                        implicitHeight: 30
                        MoodBadge {
                            anchors.centerIn: parent
                            mood: item.modelData.mood
                            iconSize: 16
                            size: 30
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: item.modelData.mood === ""
                            radius: width / 2
                            color: Theme.surfaceContainerHighest
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText {
                            objectName: "trashTitle"
                            Layout.fillWidth: true
                            text: item.modelData.title
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontBodyLarge
                        }
                        PlainText {
                            Layout.fillWidth: true
                            text: item.modelData.subtitle
                            elide: Text.ElideRight
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                        }
                    }
                    DialogButton {
                        objectName: "restoreButton"
                        text: "恢复"
                        textColor: Theme.primary
                        onClicked: {
                            if (!trash.restore(item.modelData.key))
                                TopToast.show("当天已有新内容，无法覆盖恢复");
                        }
                    }
                }
            }
        }
    }
}
