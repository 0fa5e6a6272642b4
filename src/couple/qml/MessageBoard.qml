import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// The message board: the warning lines, the messages with the newest at the bottom (day pills,
// bubbles, notes), the jump-to-latest button while scrolled away, and the input bar. A long
// press on a bubble opens its actions. The rules live in MessageBoardController and its model;
// the draft, the quote and the messages already shown belong to `session`.
Item {
    id: board
    objectName: "messageBoard"

    required property BoardSession session
    readonly property alias controller: controller
    readonly property alias list: list
    readonly property alias input: input

    MessageBoardController {
        id: controller
        session: board.session
        sync: Services.sync
    }
    MessageActions {
        id: actions
        sync: Services.sync
        store: Services.store
        session: board.session
        onQuickAddRequested: {
            quickAddSheet.text = actions.quickAddText;
            quickAddSheet.rows = actions.quickAddTargets;
            quickAddSheet.open();
        }
        onRecallRequested: recallDialog.open()
        onArchiveViewRequested: Services.routeHome("archive_messages")
    }

    // The rows made for this frame have chosen their animation: what arrived is shown now.
    Connections {
        target: board.Window.window
        function onAfterAnimating() {
            controller.messages.settleFresh();
        }
    }

    function showActions(messageId) {
        if (!actions.open(messageId))
            return;
        actionsSheet.rows = actions.rows;
        actionsSheet.open();
    }

    // How far the list is from its newest message; at most 0 while it is there (or overscrolled).
    function distanceFromLatest() {
        return list.originY + list.contentHeight - list.height - list.contentY;
    }

    function jumpToLatest() {
        controller.jumpToLatest();
        jump.from = list.contentY;
        jump.to = Math.max(list.originY, list.originY + list.contentHeight - list.height);
        jump.start();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PlainText {
            objectName: "truncatedNotice"
            visible: controller.truncatedNotice
            Layout.fillWidth: true
            Layout.margins: Theme.spacingS
            horizontalAlignment: Text.AlignHCenter
            text: "只加载了最近一部分留言"
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
        }
        Rectangle {
            objectName: "identityWarning"
            visible: controller.identityWarning
            Layout.fillWidth: true
            Layout.margins: Theme.spacingS
            implicitHeight: warningRow.implicitHeight + 16
            radius: 12
            color: Theme.errorContainer
            RowLayout {
                id: warningRow
                anchors.fill: parent
                anchors.margins: Theme.spacingS
                spacing: Theme.spacingS
                MaterialIcon { name: "key"; size: 18; color: Theme.onErrorContainer }
                PlainText {
                    Layout.fillWidth: true
                    text: "TA 的身份密钥已变化，请核对顶部安全码；不一致请解绑重配"
                    wrapMode: Text.Wrap
                    color: Theme.onErrorContainer
                    font.pixelSize: Theme.fontCaption
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyState {
                objectName: "boardEmpty"
                visible: controller.empty
                anchors.fill: parent
                icon: "chat_bubble_outline"
                title: controller.emptyTitle
                subtitle: "文字留言和完成动态都会出现在这里"
            }

            ListView {
                id: list
                objectName: "messageList"
                visible: !controller.empty
                anchors.fill: parent
                clip: true
                verticalLayoutDirection: ListView.BottomToTop
                boundsBehavior: Flickable.StopAtBounds
                model: controller.messages
                bottomMargin: Theme.spacingS
                topMargin: Theme.spacingS
                ScrollBar.vertical: AppScrollBar {}
                // Tab walks the messages, which the list makes as they come into view.
                KeepFocusInView { flickable: list }
                delegate: MessageItem {
                    width: ListView.view.width
                    ownAvatar: Services.sync.avatarPath
                    partnerAvatar: Services.sync.partnerAvatar
                    onReplyRequested: id => board.session.swipedToReply(id)
                    onActionsRequested: id => board.showActions(id)
                }
                onContentYChanged: controller.scrolled(board.distanceFromLatest())
                onContentHeightChanged: controller.scrolled(board.distanceFromLatest())

                NumberAnimation {
                    id: jump
                    target: list
                    property: "contentY"
                    duration: 350
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Motion.emphasizedDecelerate
                    onFinished: list.positionViewAtBeginning()
                }
            }

            RoundButton {
                objectName: "jumpButton"
                visible: controller.jumpButtonShown
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: Theme.spacing3xl
                anchors.bottomMargin: Theme.spacingM
                implicitWidth: 40
                implicitHeight: 40
                contentItem: MaterialIcon { name: "keyboard_arrow_down"; size: 22; color: Theme.onSecondaryContainer }
                background: Rectangle { radius: 20; color: Theme.secondaryContainer }
                onClicked: board.jumpToLatest()
                Rectangle {
                    objectName: "jumpBadge"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: -4
                    width: Math.max(18, badgeText.implicitWidth + 8)
                    height: 18
                    radius: 9
                    color: Theme.primary
                    PlainText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: controller.jumpBadge
                        color: Theme.onPrimary
                        font.pixelSize: Theme.fontMicro
                        font.bold: true
                    }
                }
            }
        }

        MessageInput {
            id: input
            Layout.fillWidth: true
            session: board.session
        }
    }

    MessageActionsSheet {
        id: actionsSheet
        objectName: "messageActionsSheet"
        onFinished: result => {
            if (result !== undefined)
                actions.choose(result);
        }
    }
    MessageActionsSheet {
        id: quickAddSheet
        objectName: "quickAddSheet"
        heading: "添加到"
        onFinished: result => {
            if (result !== undefined)
                actions.quickAdd(result);
        }
    }
    ConfirmDialog {
        id: recallDialog
        objectName: "recallDialog"
        title: "撤回这条消息？"
        text: "撤回后双方都看不到"
        confirmText: "撤回"
        onFinished: result => {
            if (result === true)
                actions.recall();
        }
    }
}
