import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// What the user put aside: archived tasks, restored to the plan or deleted for good, and the
// partner messages archived on this device, which can be taken out again. Wide windows show a
// list on the left and the chosen entry on the right.
Item {
    id: page
    objectName: "archivedPage"

    readonly property alias archive: archive
    readonly property alias tabs: tabs
    // The page fills the window, so its width is the window's width class.
    readonly property bool twoPanes: Breakpoints.isExpanded(width)
    property string selectedTaskId
    property string selectedMessageId
    // The tab shown first: 0 the tasks, 1 the messages.
    property int initialTab: 0

    signal backRequested()

    Component.onCompleted: tabs.setCurrentIndex(initialTab)

    // The entry with the chosen id, else the first one.
    function chosen(entries, idKey, selectedId) {
        for (const entry of entries)
            if (entry[idKey] === selectedId)
                return entry
        return entries.length > 0 ? entries[0] : null
    }

    ArchivedPageController {
        id: archive
        store: Services.store
        sync: Services.sync
    }

    PageBar {
        id: appBar
        title: "归档"
        onBackRequested: page.backRequested()
    }
    TabBar {
        id: tabs
        objectName: "archiveTabs"
        anchors.top: appBar.bottom
        width: parent.width
        currentIndex: swipe.currentIndex
        background: Rectangle { color: Theme.appBarBackground }
        TabButton { objectName: "taskTab"; text: "任务" }
        TabButton { objectName: "messageTab"; text: "消息" }
    }

    component Card: Rectangle {
        default property alias cardContent: cardColumn.data
        implicitHeight: cardColumn.implicitHeight + 24
        radius: 16
        color: Theme.cardColor
        ColumnLayout {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.spacingL
            spacing: Theme.spacing2xs
        }
    }
    component Muted: PlainText {
        Layout.fillWidth: true
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontCaption
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    component Divider: Rectangle {
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        color: Theme.outlineVariant
    }
    component PaneList: ListView {
        Layout.preferredWidth: 320
        Layout.fillHeight: true
        clip: true
        spacing: Theme.spacingXs
        topMargin: Theme.spacingL
        bottomMargin: Theme.spacingL
        ScrollBar.vertical: AppScrollBar {}
    }

    SwipeView {
        id: swipe
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: tabs.currentIndex
        clip: true

        // ---- Tasks
        Item {
            id: taskTab
            objectName: "taskArchiveTab"
            readonly property var shown: page.chosen(archive.tasks.entries, "taskId", page.selectedTaskId)

            EmptyState {
                objectName: "noArchivedTasks"
                anchors.centerIn: parent
                width: Math.min(parent.width, 820)
                visible: archive.tasks.count === 0
                icon: "inventory_2"
                title: "没有归档的任务"
                subtitle: "右滑或长按任务归档"
            }

            ResponsiveContent {
                anchors.fill: parent
                visible: archive.tasks.count > 0 && !page.twoPanes
                ListView {
                    objectName: "archivedTaskList"
                    clip: true
                    spacing: Theme.spacingS
                    topMargin: Theme.spacing2xl
                    bottomMargin: Theme.spacing2xl
                    model: archive.tasks
                    ScrollBar.vertical: AppScrollBar {}
                    delegate: Card {
                        id: taskCard
                        required property var modelData
                        objectName: "archivedTask-" + modelData.taskId
                        x: 16
                        width: ListView.view.width - 32
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.spacing3xs
                                PlainText {
                                    objectName: "archivedTaskTitle"
                                    Layout.fillWidth: true
                                    text: taskCard.modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: Theme.fontBody
                                    font.strikeout: taskCard.modelData.done
                                    color: taskCard.modelData.done ? Theme.onSurfaceVariant : Theme.onSurface
                                }
                                Muted {
                                    visible: taskCard.modelData.note !== ""
                                    text: taskCard.modelData.note
                                }
                            }
                            ToolButton {
                                objectName: "restoreTask"
                                ToolTip.text: "恢复"
                                ToolTip.visible: hovered
                                Accessible.name: "恢复"
                                contentItem: MaterialIcon { name: "undo"; color: Theme.primary }
                                onClicked: {
                                    // The cards below move up into this card's place.
                                    archive.restore(taskCard.modelData.taskId)
                                    DoubleClickGuard.contentMoved()
                                }
                            }
                            ToolButton {
                                objectName: "purgeTask"
                                ToolTip.text: "彻底删除"
                                ToolTip.visible: hovered
                                Accessible.name: "彻底删除"
                                contentItem: MaterialIcon { name: "delete"; color: Theme.error }
                                onClicked: purgeDialog.ask(taskCard.modelData.taskId)
                            }
                        }
                    }
                }
            }

            RowLayout {
                anchors.fill: parent
                visible: archive.tasks.count > 0 && page.twoPanes
                spacing: 0
                PaneList {
                    objectName: "archivedTaskPane"
                    model: archive.tasks
                    delegate: ItemDelegate {
                        id: taskEntry
                        required property var modelData
                        readonly property bool isChosen: taskTab.shown !== null && modelData.taskId === taskTab.shown.taskId
                        objectName: "archivedTaskEntry-" + modelData.taskId
                        x: 12
                        width: ListView.view.width - 24
                        height: 60
                        background: Rectangle {
                            radius: 14
                            color: taskEntry.isChosen ? Theme.secondaryContainer : Theme.cardColor
                        }
                        onClicked: page.selectedTaskId = modelData.taskId
                        contentItem: RowLayout {
                            spacing: Theme.spacingL
                            MaterialIcon {
                                name: taskEntry.modelData.done ? "check_circle" : "radio_button_unchecked"
                                color: taskEntry.isChosen ? Theme.primary : Theme.onSurfaceVariant
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.spacing3xs
                                PlainText {
                                    Layout.fillWidth: true
                                    text: taskEntry.modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: Theme.onSurface
                                    font.pixelSize: Theme.fontBody
                                }
                                Muted { text: taskEntry.modelData.done ? "已完成" : "已归档" }
                            }
                        }
                    }
                }
                Divider {}
                ScrollView {
                    id: taskDetail
                    ScrollBar.vertical: AppScrollBar {}
                    readonly property var task: taskTab.shown
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    Card {
                        objectName: "archivedTaskDetail"
                        x: 24
                        y: 24
                        width: taskDetail.availableWidth - 48
                        PlainText {
                            Layout.fillWidth: true
                            text: taskDetail.task ? taskDetail.task.title : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontTitle
                            font.bold: true
                        }
                        Muted {
                            objectName: "archivedTaskState"
                            text: taskDetail.task && taskDetail.task.done ? "已完成" : "未完成"
                        }
                        PlainText {
                            Layout.fillWidth: true
                            Layout.topMargin: Theme.spacingS
                            visible: text !== ""
                            text: taskDetail.task ? taskDetail.task.note : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontBody
                        }
                        RowLayout {
                            Layout.topMargin: Theme.spacingL
                            spacing: Theme.spacingS
                            DialogButton {
                                objectName: "restoreChosenTask"
                                text: "恢复"
                                iconName: "undo"
                                fillColor: Theme.secondaryContainer
                                textColor: Theme.onSecondaryContainer
                                onClicked: {
                                    // The next task takes the pane, its own "恢复" under the pointer.
                                    DoubleClickGuard.contentMoved()
                                    archive.restore(taskDetail.task.taskId)
                                }
                            }
                            DialogButton {
                                objectName: "purgeChosenTask"
                                text: "彻底删除"
                                iconName: "delete"
                                textColor: Theme.error
                                borderColor: Theme.outline
                                onClicked: purgeDialog.ask(taskDetail.task.taskId)
                            }
                        }
                    }
                }
            }
        }

        // ---- Messages
        Item {
            id: messageTab
            objectName: "messageArchiveTab"
            readonly property var shown: page.chosen(archive.messages.entries, "messageId", page.selectedMessageId)

            EmptyState {
                objectName: "noArchivedMessages"
                anchors.centerIn: parent
                width: Math.min(parent.width, 820)
                visible: archive.messages.count === 0
                icon: "bookmark_border"
                title: "没有归档的留言"
                subtitle: "长按留言板消息归档"
            }

            ResponsiveContent {
                anchors.fill: parent
                visible: archive.messages.count > 0 && !page.twoPanes
                ListView {
                    objectName: "archivedMessageList"
                    clip: true
                    spacing: Theme.spacingS
                    topMargin: Theme.spacing2xl
                    bottomMargin: Theme.spacing2xl
                    model: archive.messages
                    ScrollBar.vertical: AppScrollBar {}
                    footer: PlainText {
                        width: ListView.view.width
                        topPadding: Theme.spacingL
                        horizontalAlignment: Text.AlignHCenter
                        text: "归档只存本机，TA 撤回不影响"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontLabel
                    }
                    delegate: Card {
                        id: messageCard
                        required property var modelData
                        objectName: "archivedMessage-" + modelData.messageId
                        x: 16
                        width: ListView.view.width - 32
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.spacing2xs
                                Muted {
                                    text: messageCard.modelData.sender + " · " + messageCard.modelData.date
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.fontLabel
                                }
                                PlainText {
                                    objectName: "archivedMessageText"
                                    Layout.fillWidth: true
                                    // The partner wrote it: shown as it stands.
                                    text: messageCard.modelData.text
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: Theme.onSurface
                                    font.pixelSize: Theme.fontBody
                                }
                            }
                            ToolButton {
                                objectName: "unarchiveMessage"
                                ToolTip.text: "取消归档"
                                ToolTip.visible: hovered
                                Accessible.name: "取消归档"
                                contentItem: MaterialIcon { name: "bookmark_remove"; color: Theme.primary }
                                onClicked: {
                                    // The cards below move up into this card's place.
                                    archive.unarchive(messageCard.modelData.messageId)
                                    DoubleClickGuard.contentMoved()
                                }
                            }
                        }
                    }
                }
            }

            RowLayout {
                anchors.fill: parent
                visible: archive.messages.count > 0 && page.twoPanes
                spacing: 0
                PaneList {
                    objectName: "archivedMessagePane"
                    model: archive.messages
                    delegate: ItemDelegate {
                        id: messageEntry
                        required property var modelData
                        readonly property bool isChosen: messageTab.shown !== null
                                                         && modelData.messageId === messageTab.shown.messageId
                        objectName: "archivedMessageEntry-" + modelData.messageId
                        x: 12
                        width: ListView.view.width - 24
                        height: 60
                        background: Rectangle {
                            radius: 14
                            color: messageEntry.isChosen ? Theme.secondaryContainer : Theme.cardColor
                        }
                        onClicked: page.selectedMessageId = modelData.messageId
                        contentItem: RowLayout {
                            spacing: Theme.spacingL
                            MaterialIcon {
                                name: "bookmark"
                                color: messageEntry.isChosen ? Theme.primary : Theme.onSurfaceVariant
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.spacing3xs
                                PlainText {
                                    Layout.fillWidth: true
                                    text: messageEntry.modelData.sender
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.onSurface
                                    font.pixelSize: Theme.fontBody
                                }
                                Muted {
                                    text: messageEntry.modelData.text
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
                Divider {}
                ScrollView {
                    id: messageDetail
                    ScrollBar.vertical: AppScrollBar {}
                    readonly property var message: messageTab.shown
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    Card {
                        objectName: "archivedMessageDetail"
                        x: 24
                        y: 24
                        width: messageDetail.availableWidth - 48
                        Muted {
                            text: messageDetail.message ? messageDetail.message.sender + " · " + messageDetail.message.date : ""
                            textFormat: Text.PlainText
                        }
                        TextEdit {
                            Layout.fillWidth: true
                            Layout.topMargin: Theme.spacingXs
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            text: messageDetail.message ? messageDetail.message.text : ""
                            color: Theme.onSurface
                            selectionColor: Theme.primaryContainer
                            selectedTextColor: Theme.onPrimaryContainer
                            font.pixelSize: Theme.fontBodyLarge
                        }
                        DialogButton {
                            objectName: "unarchiveChosenMessage"
                            Layout.topMargin: Theme.spacingL
                            text: "取消归档"
                            iconName: "bookmark_remove"
                            fillColor: Theme.secondaryContainer
                            textColor: Theme.onSecondaryContainer
                            onClicked: {
                                // The next message takes the pane, its own "取消归档" under the pointer.
                                DoubleClickGuard.contentMoved()
                                archive.unarchive(messageDetail.message.messageId)
                            }
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: purgeDialog
        property string taskId
        function ask(id) {
            taskId = id
            open()
        }
        objectName: "purgeDialog"
        title: "彻底删除？"
        text: "删除后无法恢复"
        confirmText: "删除"
        destructive: true
        onFinished: result => {
            if (Dialogs.consents(result))
                archive.purge(taskId)
        }
    }
}
