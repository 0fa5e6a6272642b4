import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// One row of the board: the day pill when the message opens a day, then a centred note (system
// or recalled message) or a chat bubble that swipes to reply. Everything shown comes from the
// board's model roles; message texts are the partner's words and always drawn as plain text. A
// message nothing proves the author of gets a bubble of its own, marked, explained on a tap.
Item {
    id: item

    required property int index
    required property string messageId
    required property string text
    required property string dayLabel
    required property string noteText
    required property string kind
    required property string timeLabel
    required property string fullTimeLabel
    required property string tick
    required property string quoteAuthor
    required property string quoteText
    required property bool mine
    required property bool note
    required property bool firstOfGroup
    required property bool lastOfGroup
    required property bool showTime
    required property bool hasQuote
    required property bool fresh
    required property bool unverified

    property string ownAvatar
    property string partnerAvatar

    signal replyRequested(string messageId)
    signal actionsRequested(string messageId)

    objectName: "message-" + messageId
    implicitHeight: column.implicitHeight

    // A message takes the focus only from the keyboard, so its ring shows whenever it has it.
    // Space, Enter, the menu key or Shift+F10 open its actions, as a long press does.
    readonly property bool visualFocus: activeFocus
    activeFocusOnTab: !note
    Accessible.role: Accessible.ListItem
    Accessible.name: text
    Keys.onSpacePressed: actionsRequested(messageId)
    Keys.onReturnPressed: actionsRequested(messageId)
    Keys.onEnterPressed: actionsRequested(messageId)
    Keys.onPressed: event => {
        if (!RowKeys.opensMenu(event))
            return;
        event.accepted = true;
        actionsRequested(messageId);
    }
    FocusRing {}

    // Chosen once, when the row is made: arrivals fade in and slide up, the rest just stand.
    readonly property bool animateIn: fresh
    Component.onCompleted: {
        if (animateIn)
            appear.start();
    }
    ParallelAnimation {
        id: appear
        NumberAnimation {
            target: column; property: "opacity"; from: 0; to: 1; duration: 350
            easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate
        }
        NumberAnimation {
            target: slide; property: "y"; from: column.implicitHeight * 0.08; to: 0; duration: 350
            easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate
        }
    }

    Column {
        id: column
        width: parent.width
        transform: Translate { id: slide }
        topPadding: item.note || item.firstOfGroup ? 10 : 3

        Item {
            visible: item.dayLabel.length > 0
            width: parent.width
            height: visible ? dayPill.height + 12 : 0
            Rectangle {
                id: dayPill
                objectName: "dayPill"
                anchors.centerIn: parent
                width: dayText.implicitWidth + 20
                height: dayText.implicitHeight + 6
                radius: height / 2
                color: Theme.surfaceContainerHigh
                PlainText {
                    id: dayText
                    anchors.centerIn: parent
                    text: item.dayLabel
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontLabel
                }
            }
        }

        Item {
            visible: item.note
            width: parent.width
            height: visible ? notePill.height + 4 : 0
            Rectangle {
                id: notePill
                objectName: "notePill"
                anchors.centerIn: parent
                width: Math.min(noteRow.implicitWidth + 24, parent.width - 32)
                height: noteRow.implicitHeight + 10
                radius: height / 2
                color: Theme.surfaceContainer
                Row {
                    id: noteRow
                    anchors.centerIn: parent
                    spacing: Theme.spacingXs
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: item.kind === "deleted" ? "undo" : "campaign"
                        size: 14
                    }
                    PlainText {
                        objectName: "noteText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, notePill.parent.width - 70)
                        text: item.noteText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                    }
                }
            }
        }

        ChatBubble {
            visible: !item.note
            width: parent.width
            message: item
            onReplyRequested: item.replyRequested(item.messageId)
            onActionsRequested: item.actionsRequested(item.messageId)
        }
    }
}
