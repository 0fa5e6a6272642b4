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
            Layout.topMargin: sheet.bottomSheet ? Theme.spacing3xs : Theme.spacing4xl
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            text: "找回旧计划"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
        }
        PlainText {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            Layout.topMargin: Theme.spacing2xs
            Layout.bottomMargin: Theme.spacingL
            text: "没做完的过期计划，点击加到今天"
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
            wrapMode: Text.Wrap
        }

        ListView {
            id: list
            objectName: "oldTaskList"
            visible: oldTasks.count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            Layout.bottomMargin: Theme.spacing2xl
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
                    anchors.leftMargin: Theme.spacing4xl
                    anchors.right: action.left
                    anchors.rightMargin: Theme.spacingL
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spacing3xs
                    PlainText {
                        width: parent.width
                        text: line.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: line.added ? Theme.onSurfaceVariant : Theme.onSurface
                        font.pixelSize: Theme.fontBody
                    }
                    PlainText {
                        width: parent.width
                        text: line.subtitle
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontLabel
                    }
                }
                Item {
                    id: action
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacing2xl
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40

                    RoundButton {
                        objectName: "addOldTask"
                        visible: !line.added
                        anchors.fill: parent
                        // Room for the 20-pixel icon inside the 40-pixel circle.
                        padding: Theme.spacingM
                        flat: true
                        background: Rectangle {
                            radius: width / 2
                            color: Theme.secondaryContainer
                        }
                        ToolTip.text: "添加到今天"
                        ToolTip.visible: hovered
                        contentItem: MaterialIcon { name: "add"; size: 20; color: Theme.onSecondaryContainer }
                        onClicked: {
                            // The next task moves up under the pointer.
                            oldTasks.addToToday(line.taskId);
                            DoubleClickGuard.contentMoved();
                        }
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
            Layout.topMargin: Theme.spacing4xl
            Layout.bottomMargin: 40
            horizontalAlignment: Text.AlignHCenter
            text: "没有需要找回的计划\n做完的过去计划可在「我的 → 历史计划」里左滑添加到今天"
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontBodySmall
            wrapMode: Text.Wrap
        }
    }
}
