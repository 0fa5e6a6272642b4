import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// A chat bubble with its avatar slot: own messages on the right in the primary colour, the
// partner's on the left on a surface with a thin outline. It follows a sideways drag away from
// its side to reply (released at 52 or more), and a long press or a secondary click opens the
// message's actions. `message` is the board row that carries the roles (a MessageItem, which holds
// this bubble: hence untyped). A message nothing proves the author of stands on the left without
// the partner's avatar or colour, marked "未验证"; a tap shows why.
Item {
    id: bubble

    required property var message
    // How far the bubble is pulled out to reply, from 0 to 72 logical pixels.
    property real offset: 0
    readonly property real replyThreshold: 52
    readonly property real maxOffset: 72
    readonly property real avatarSlot: 38
    readonly property bool mine: message.mine
    readonly property bool unverified: message.unverified
    // The explanation of the mark is shown.
    property bool explained: false
    // One press does one thing: a press held long enough opened the actions and swipes nothing
    // more, and a swipe under way opens no actions when the press gets long.
    property bool heldDown: false

    signal replyRequested()
    signal actionsRequested()

    implicitHeight: body.height

    // One drag step: moves towards the far side add up, moves back stop at the start.
    function dragBy(dx) {
        if (heldDown)
            return;
        const movement = mine ? -dx : dx;
        if (movement <= 0 && offset <= 0)
            return;
        offset = Math.max(0, Math.min(maxOffset, offset + movement));
    }
    function dragEnded() {
        if (offset >= replyThreshold)
            replyRequested();
        offset = 0;
    }

    MaterialIcon {
        objectName: "replyHint"
        name: "reply"
        size: 20
        color: Theme.primary
        opacity: Math.max(0, Math.min(1, bubble.offset / bubble.replyThreshold))
        anchors.verticalCenter: body.verticalCenter
        x: bubble.mine ? bubble.width - bubble.avatarSlot - 4 - width / 2 - bubble.offset / 2
                       : bubble.avatarSlot + 4 + bubble.offset / 2 - width / 2
    }

    Item {
        id: avatarSlot
        width: bubble.avatarSlot
        height: 26
        x: bubble.mine ? bubble.width - width : 0
        anchors.bottom: body.bottom
        Rectangle {
            visible: bubble.message.lastOfGroup
            anchors.centerIn: parent
            width: 26
            height: 26
            radius: 13
            color: bubble.mine ? Theme.primaryContainer
                 : bubble.unverified ? Theme.surfaceContainerHighest : Theme.secondaryContainer
            readonly property string path: bubble.unverified ? "" : bubble.mine ? bubble.message.ownAvatar : bubble.message.partnerAvatar
            CircleImage {
                id: avatarImage
                anchors.fill: parent
                path: parent.path
            }
            // An empty path shows the icon; a path whose picture is gone leaves the plain circle.
            MaterialIcon {
                visible: parent.path.length === 0
                anchors.centerIn: parent
                name: bubble.mine ? "person" : bubble.unverified ? "error_outline" : "favorite"
                size: 15
                color: bubble.mine ? Theme.onPrimaryContainer
                     : bubble.unverified ? Theme.onSurfaceVariant : Theme.onSecondaryContainer
            }
        }
    }

    Rectangle {
        id: body
        objectName: "bubble"
        readonly property real textMargin: bubble.mine ? 54 : 40
        width: Math.min(300, bubble.width - 2 * bubble.avatarSlot,
                        Math.max(quote.visible ? quote.implicitWidth + 20 : 0,
                                 unverifiedMark.visible ? unverifiedMark.implicitWidth + 20 : 0,
                                 explanation.visible ? 300 : 0,
                                 naturalText.implicitWidth + 12 + (bubble.message.showTime ? textMargin : 12)))
        height: content.implicitHeight + 16
        x: bubble.mine ? bubble.width - bubble.avatarSlot - width - bubble.offset : bubble.avatarSlot + bubble.offset
        radius: 16
        color: bubble.mine ? Theme.primary : bubble.unverified ? Theme.surface : Theme.surfaceContainerLow
        border.width: bubble.mine ? 0 : 1
        border.color: bubble.unverified ? Theme.error : Theme.outlineVariant

        // The text on one line per paragraph, to size the bubble by (the shown copy wraps to it).
        PlainText {
            id: naturalText
            visible: false
            text: bubble.message.text
            textFormat: Text.PlainText
            font: messageText.font
        }

        Column {
            id: content
            x: 10
            y: 8
            width: body.width - 20
            spacing: Theme.spacing2xs

            Row {
                id: unverifiedMark
                objectName: "unverifiedMark"
                visible: bubble.unverified
                spacing: Theme.spacing2xs
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "error_outline"
                    size: 13
                    color: Theme.error
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "未验证"
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.DemiBold
                    color: Theme.error
                }
            }

            PlainText {
                id: explanation
                objectName: "unverifiedExplanation"
                visible: bubble.unverified && bubble.explained
                width: parent.width
                text: "无法确认这条消息是谁发的：它带的签名对不上，或者是服务器自己也能写出的内容。它不会提醒你，也不算未读。"
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontCaption
                color: Theme.onSurfaceVariant
            }

            Rectangle {
                id: quote
                objectName: "quote"
                visible: bubble.message.hasQuote
                width: parent.width
                implicitWidth: Math.min(Math.max(quoteAuthorNatural.implicitWidth, quoteTextNatural.implicitWidth), 260) + 16
                PlainText { id: quoteAuthorNatural; visible: false; text: bubble.message.quoteAuthor; textFormat: Text.PlainText; font: quoteAuthor.font }
                PlainText { id: quoteTextNatural; visible: false; text: bubble.message.quoteText; textFormat: Text.PlainText; font: quoteText.font }
                height: visible ? quoteColumn.implicitHeight + 10 : 0
                radius: 8
                color: bubble.mine ? Qt.rgba(1, 1, 1, 0.18) : Theme.surfaceContainerHigh
                Column {
                    id: quoteColumn
                    x: 8
                    y: 5
                    width: parent.width - 16
                    PlainText {
                        id: quoteAuthor
                        width: parent.width
                        text: bubble.message.quoteAuthor
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.fontLabel
                        font.weight: Font.DemiBold
                        color: bubble.mine ? Theme.onPrimary : Theme.onSurfaceVariant
                    }
                    PlainText {
                        id: quoteText
                        objectName: "quoteText"
                        width: parent.width
                        text: bubble.message.quoteText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Theme.fontCaption
                        color: bubble.mine ? Theme.onPrimary : Theme.onSurfaceVariant
                        opacity: 0.85
                    }
                }
            }

            PlainText {
                id: messageText
                objectName: "messageText"
                width: parent.width - (bubble.message.showTime ? body.textMargin - 10 : 0)
                text: bubble.message.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontBody
                color: bubble.mine ? Theme.onPrimary : Theme.onSurface
            }
        }

        Row {
            id: timeRow
            objectName: "timeRow"
            visible: bubble.message.showTime
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: Theme.spacingS
            anchors.bottomMargin: 5
            spacing: Theme.spacing3xs
            PlainText {
                text: bubble.message.timeLabel
                font.pixelSize: Theme.fontMicro
                color: bubble.mine ? Theme.onPrimary : Theme.onSurfaceVariant
                opacity: 0.8
            }
            MaterialIcon {
                objectName: "tick"
                visible: bubble.message.tick.length > 0
                name: bubble.message.tick === "double" ? "done_all" : "done"
                size: 12
                color: bubble.mine ? Theme.onPrimary : Theme.onSurfaceVariant
            }
            // The full time shows while the pointer rests on the time, never on a tap. A bubble
            // the list lets go of while hovered is out of the window before its tooltip's delay
            // ends: no tooltip then.
            HoverHandler { id: timeHover }
            ToolTip.visible: timeHover.hovered && Window.window !== null
            ToolTip.text: bubble.message.fullTimeLabel
            ToolTip.delay: 500
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            // The translation last seen in this drag; none before its first step.
            property real lastX: NaN
            onActiveChanged: {
                if (!active) {
                    lastX = NaN;
                    bubble.dragEnded();
                }
            }
            onTranslationChanged: {
                if (!active)
                    return;
                bubble.dragBy(translation.x - (isNaN(lastX) ? 0 : lastX));
                lastX = translation.x;
            }
            onCanceled: bubble.offset = 0
        }
        TapHandler {
            objectName: "bubbleTap"
            acceptedButtons: Qt.LeftButton
            onTapped: {
                if (!bubble.unverified)
                    return;
                bubble.explained = !bubble.explained;
                // A second tap would fold it again.
                DoubleClickGuard.contentMoved();
            }
            onPressedChanged: if (pressed) bubble.heldDown = false
            onLongPressed: {
                if (drag.active || bubble.offset > 0)
                    return;
                bubble.heldDown = true;
                bubble.actionsRequested();
            }
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: bubble.actionsRequested()
        }
    }
}
