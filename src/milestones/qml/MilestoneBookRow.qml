import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones
import Veyra.Partner

// One milestone in a book's card or page: its icon, title, date line and countdown. An own row
// pins and deletes from its swipe panes, and from the action pill on a long press or a right
// click; a tap edits it. A partner's row only opens its read-only detail sheet. A confirmed
// delete burns the row away before the book removes the milestone.
Item {
    id: row

    property MilestoneBook book
    required property string milestoneId
    required property string title
    required property string headline
    required property string dateLine
    required property string daysText
    required property string detailLine
    required property string daysLabel
    required property color tint
    required property string icon
    required property bool pinned
    required property bool editable
    required property bool unverified
    required property bool soon
    // The tile's colour: the page's cards, or a step up from the card it stands on.
    property color tileColor: Theme.cardColor
    // The burn before the store is told; tests shorten it.
    property int burnDuration: 950
    readonly property bool busy: _busy
    readonly property alias deleteDialog: deleteDialogHolder.popup
    readonly property alias swipePane: swipe.pane
    property bool _busy: false
    // Where the last press (or right-click release) landed, in the row's coordinates.
    property point _pointerDown: Qt.point(0, 0)

    // Only own rows take them into their swipe panes.
    readonly property Item _pinAction: M3SlideAction {
        objectName: "swipePin"
        label: row.pinned ? "取消置顶" : "置顶"
        icon: "push_pin"
        background: Theme.tertiaryContainer
        foreground: Theme.onTertiaryContainer
        onTap: {
            swipe.close();
            row.togglePin();
        }
    }
    readonly property Item _deleteAction: M3SlideAction {
        objectName: "swipeDelete"
        label: "删除"
        icon: "local_fire_department"
        background: Theme.errorContainer
        foreground: Theme.onErrorContainer
        onTap: row.confirmDelete()
    }

    signal editRequested(string milestoneId)
    signal partnerDetailRequested(var details)
    signal actionsRequested(var row, point at, var actions)

    function togglePin() {
        if (!_busy)
            book.togglePin(milestoneId);
    }
    function confirmDelete() {
        if (_busy)
            return;
        swipe.close();
        deleteDialogHolder.make().open();
    }
    function showActions() {
        if (_busy || !editable)
            return;
        actionsRequested(row, _pointerDown, [
            {icon: "edit", label: "编辑", onTap: () => row.editRequested(row.milestoneId)},
            {icon: "push_pin", label: pinned ? "取消置顶" : "置顶", onTap: () => row.togglePin()},
            {icon: "local_fire_department", label: "删除", color: Theme.error, onTap: () => row.confirmDelete()},
        ]);
    }
    function _tap() {
        if (_busy)
            return;
        if (editable)
            editRequested(milestoneId);
        else
            partnerDetailRequested({title: title, icon: icon, tint: tint, detailLine: detailLine,
                                    daysLabel: daysLabel});
    }
    function _burn() {
        _busy = true;
        book.burnBegins();
        burnCtrl.restart();
    }

    objectName: "milestoneRow-" + milestoneId
    implicitHeight: 68

    NumberAnimation {
        id: burnCtrl
        target: burn
        property: "progress"
        from: 0
        to: 1
        duration: row.burnDuration
        // Also when the animation is cut short: the milestone goes all the same.
        onStopped: row.book.remove(row.milestoneId)
    }

    LazyPopup {
        id: deleteDialogHolder
        ConfirmDialog {
            objectName: "milestoneDeleteDialog"
            title: "删除这条倒数日？"
            text: "「" + row.title + "」将被移除"
            confirmText: "删除"
            destructive: true
            onFinished: result => {
                if (Dialogs.consents(result) && !row._busy)
                    row._burn();
            }
        }
    }

    BurnEffect {
        id: burn
        width: row.width
        height: row.height

        SwipeActionRow {
            id: swipe
            objectName: "ms-" + row.milestoneId
            width: row.width
            height: row.height
            enabled: !row._busy
            startExtent: 0.18
            endExtent: 0.22
            fullSwipeFires: false
            startActions: row.editable ? [row._pinAction] : []
            endActions: row.editable ? [row._deleteAction] : []

            // The tile notices taps and long presses without taking the press, so a sideways
            // drag still slides the row and an upright one scrolls the list.
            Rectangle {
                id: tile
                objectName: "milestoneTile"
                width: row.width
                height: row.height
                radius: 16
                color: row.tileColor
                border.width: tile.activeFocus ? 2 : 0
                border.color: Theme.primary
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: row.headline
                // Space and Enter act as a tap, Delete asks as the swipe does, and the menu key
                // or Shift+F10 opens the pill over the row's middle.
                Keys.enabled: !row._busy
                Keys.onReturnPressed: row._tap()
                Keys.onEnterPressed: row._tap()
                Keys.onSpacePressed: row._tap()
                Keys.onDeletePressed: {
                    if (row.editable)
                        row.confirmDelete();
                }
                Keys.onPressed: event => {
                    if (!RowKeys.opensMenu(event))
                        return;
                    event.accepted = true;
                    row._pointerDown = Qt.point(row.width / 2, row.height / 2);
                    row.showActions();
                }

                TapHandler {
                    objectName: "tileTap"
                    acceptedButtons: Qt.LeftButton
                    onPressedChanged: {
                        if (pressed)
                            row._pointerDown = point.position;
                    }
                    onTapped: row._tap()
                    onLongPressed: row.showActions()
                }
                // Right clicks only; the left button reaches the tap handler.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: mouse => {
                        row._pointerDown = Qt.point(mouse.x, mouse.y);
                        row.showActions();
                    }
                }

                Rectangle {
                    objectName: "soonBar"
                    visible: row.soon
                    width: 3
                    height: parent.height - 20
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 1.5
                    color: row.tint
                }

                RowLayout {
                    anchors.fill: parent
                    spacing: Theme.spacingL

                    Rectangle {
                        Layout.leftMargin: row.soon ? Theme.spacing2xl : Theme.spacingL
                        width: 40
                        height: 40
                        radius: 12
                        color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.14)
                        MaterialIcon {
                            anchors.centerIn: parent
                            name: row.icon
                            size: 22
                            color: row.tint
                        }
                        Rectangle {
                            objectName: "pinBadge"
                            visible: row.pinned
                            x: parent.width - width / 2 - 2
                            y: -height / 2 + 2
                            width: 16
                            height: 16
                            radius: 8
                            color: Theme.tertiaryContainer
                            MaterialIcon {
                                anchors.centerIn: parent
                                name: "push_pin"
                                size: 11
                                color: Theme.onTertiaryContainer
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText {
                            objectName: "headline"
                            Layout.fillWidth: true
                            text: row.headline
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            color: row._busy ? Theme.onSurfaceVariant : Theme.onSurface
                            font.pixelSize: Theme.fontBodyLarge
                        }
                        PlainText {
                            objectName: "dateLine"
                            Layout.fillWidth: true
                            text: row.dateLine
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                        }
                    }
                    TaBadge {
                        visible: row.unverified
                        unverified: true
                    }
                    PlainText {
                        objectName: "daysText"
                        Layout.rightMargin: Theme.spacing2xl
                        text: row.daysText
                        color: row.tint
                        font.pixelSize: Theme.fontBody
                        font.bold: true
                    }
                }
            }
        }
    }
}
