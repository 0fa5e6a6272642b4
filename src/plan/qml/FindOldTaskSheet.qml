import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// The overdue one-off tasks that were never done, one per title; a tap copies one to today and
// leaves the old one as it is.
AppSheet {
    id: sheet

    readonly property alias candidates: oldTasks

    objectName: "findOldTaskSheet"
    scrollControlled: true
    implicitWidth: 520

    FindOldTasksModel {
        id: oldTasks
        store: Services.store
        sync: Services.sync
    }

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            Layout.fillWidth: true
            Layout.topMargin: sheet.bottomSheet ? 2 : 24
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: "找回旧计划"
            color: Theme.onSurface
            font.pixelSize: 18
            font.bold: true
        }
        PlainText {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 4
            Layout.bottomMargin: 12
            text: "没做完的过期计划，点击加到今天"
            color: Theme.onSurfaceVariant
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        ListView {
            id: list
            objectName: "oldTaskList"
            visible: oldTasks.count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            Layout.bottomMargin: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: oldTasks
            ScrollBar.vertical: AppScrollBar {}
            delegate: Item {
                id: line
                required property string taskId
                required property string title
                required property string subtitle
                required property bool added
                objectName: "oldTask-" + taskId
                width: list.width
                height: 60

                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 24
                    anchors.right: action.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    PlainText {
                        width: parent.width
                        text: line.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: line.added ? Theme.onSurfaceVariant : Theme.onSurface
                        font.pixelSize: 14
                    }
                    PlainText {
                        width: parent.width
                        text: line.subtitle
                        color: Theme.onSurfaceVariant
                        font.pixelSize: 11
                    }
                }
                Item {
                    id: action
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40

                    RoundButton {
                        objectName: "addOldTask"
                        visible: !line.added
                        anchors.fill: parent
                        // Room for the 20-pixel icon inside the 40-pixel circle.
                        padding: 10
                        flat: true
                        background: Rectangle {
                            radius: width / 2
                            color: Theme.secondaryContainer
                        }
                        ToolTip.text: "添加到今天"
                        ToolTip.visible: hovered
                        contentItem: MaterialIcon { name: "add"; size: 20; color: Theme.onSecondaryContainer }
                        onClicked: oldTasks.addToToday(line.taskId)
                    }
                    MaterialIcon {
                        objectName: "addedMark"
                        visible: line.added
                        anchors.centerIn: parent
                        name: "check"
                        size: 20
                        color: Theme.primary
                    }
                }
            }
        }

        PlainText {
            objectName: "noOldTasks"
            visible: oldTasks.count === 0
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 40
            horizontalAlignment: Text.AlignHCenter
            text: "没有需要找回的计划\n做完的过去计划可在「我的 → 历史计划」里左滑添加到今天"
            color: Theme.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }
}
