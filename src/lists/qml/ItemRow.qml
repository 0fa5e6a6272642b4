import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// One list item: the tick, the title with its note, the date and the attachment mark. Every act
// goes through ItemRowActions by list and item id; the row only animates. A delete asks, burns the
// row away and then moves the item into the trash; meanwhile the row ignores input. The view's
// long-press pill reaches an undone row through ItemRows by its key; done rows of a list detail
// open their own pill where they were pressed.
Item {
    id: row

    // "all" in the all-lists view, "detail" in a list detail.
    property string scope: "detail"
    required property string listId
    required property string itemId
    required property string title
    required property bool done
    property string note
    property string date
    property int attachmentCount: 0
    property bool inDoneSection: false
    // The burn before a delete; tests shorten it.
    property int burnDuration: 950
    property int longPressInterval: Qt.styleHints.mousePressAndHoldInterval // qmllint disable type

    readonly property string rowKey: inDoneSection ? ItemRows.doneKeyFor(itemId) : ItemRows.keyFor(scope, listId, itemId)
    readonly property alias busy: actions.busy
    // The view pill's date entry.
    readonly property string dateEntryLabel: actions.dateEntryLabel(date)
    readonly property alias burnProgress: burn.progress
    readonly property alias deleteDialog: deleteDialogHolder.popup
    readonly property alias swipePane: swipe.pane
    readonly property alias donePill: donePillHolder.popup

    // The five entries of the view's pill for this undone row. Each holds the row's key and acts on
    // the row that holds that key when it is chosen, or does nothing when none does.
    function pillEntries() {
        const key = rowKey;
        const act = method => () => {
            const target = ItemRows.find(key);
            if (target)
                target[method]();
        };
        return [
            {icon: "check_circle_outline", label: "完成", onTap: act("toggleDoneViaMenu")},
            {icon: "sticky_note_2", label: "备注", onTap: act("showNoteSheet")},
            {icon: "calendar_today", label: dateEntryLabel, onTap: act("showDatePicker")},
            {icon: "attach_file", label: "附件", onTap: act("showAttachmentSheet")},
            {icon: "local_fire_department", label: "删除", onTap: act("deleteViaMenu"), color: Theme.error},
        ];
    }

    // The entry points of the view's pill.
    function toggleDoneViaMenu() { _setDone(!done); }
    function deleteViaMenu() { _confirmDelete(); }
    // Both return the open sheet, or null while the row is busy.
    function showNoteSheet() { return _openSheet("ItemNoteSheet.qml"); }
    function showAttachmentSheet() { return _openSheet("ItemAttachmentSheet.qml"); }
    function showDatePicker() {
        if (!actions.busy)
            datePickerHolder.make().openAt(actions.pickerFirstKey(), actions.pickerLastKey(),
                              actions.pickerOpeningKey(date));
    }

    // In the window's overlay, so that a sheet outlives its row, which a tick or a merge rebuilds.
    function _openSheet(file) {
        return actions.busy ? null
                            : Sheets.openPopup(Overlay.overlay, Qt.resolvedUrl(file), {listId: listId, itemId: itemId});
    }

    function _setDone(value) {
        swipe.close();
        // A ticked item moves to the done part at once, which takes this row out of its window:
        // the effect is asked for with the window's own item, looked up before.
        const shownIn = row.Window.contentItem;
        if (!actions.setDone(value))
            return;
        DoubleClickGuard.contentMoved();
        Celebration.complete(shownIn);
    }

    function _confirmDelete() {
        if (!actions.busy)
            deleteDialogHolder.make().open();
    }

    function _doDelete() {
        // A pane left open on a row that goes would hold the swipe group's next press.
        swipe.close();
        if (actions.beginDelete())
            burnCtrl.restart();
    }

    // The row's own popups act once they have closed: the store's change may rebuild the row and
    // with it the popup.
    function _afterPillClosed(act) {
        const run = () => {
            donePillHolder.popup.closed.disconnect(run);
            later.call(act);
        };
        donePillHolder.popup.closed.connect(run);
    }
    function _showDoneRowPill(point) {
        donePillHolder.make().show(row, point, [
            {icon: "check_circle_outline", label: "取消完成", onTap: () => row._afterPillClosed(row.toggleDoneViaMenu)},
            {icon: "sticky_note_2", label: "备注", onTap: () => row._afterPillClosed(row.showNoteSheet)},
            {icon: "attach_file", label: "附件", onTap: () => row._afterPillClosed(row.showAttachmentSheet)},
            {icon: "local_fire_department", label: "删除", onTap: () => row.deleteViaMenu(), color: Theme.error},
        ]);
    }

    Component.onCompleted: {
        if (!inDoneSection)
            ItemRows.add(rowKey, row);
    }
    Component.onDestruction: ItemRows.remove(rowKey, row)
    onRowKeyChanged: {
        if (!inDoneSection)
            ItemRows.add(rowKey, row);
    }

    objectName: "itemRow-" + itemId
    implicitHeight: Math.max(56, content.implicitHeight + 16)

    // A row takes the focus only from the keyboard, so its ring shows whenever it has it. Space
    // and Enter tick as a tap does; the menu key and Shift+F10 open the pill in the row's middle.
    readonly property bool visualFocus: activeFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Keys.enabled: !actions.busy
    Keys.onSpacePressed: _setDone(!done)
    Keys.onReturnPressed: _setDone(!done)
    Keys.onEnterPressed: _setDone(!done)
    Keys.onDeletePressed: _confirmDelete()
    Keys.onPressed: event => {
        if (!RowKeys.opensMenu(event))
            return;
        event.accepted = true;
        const middle = Qt.point(width / 2, height / 2);
        if (inDoneSection)
            _showDoneRowPill(middle);
        else
            donePillHolder.make().show(row, middle, pillEntries());
    }
    FocusRing { z: 2 }

    ItemRowActions {
        id: actions
        store: Services.store
        listId: row.listId
        itemId: row.itemId
        // The toast's undo came while the row burnt: it stays as it was.
        onBusyChanged: {
            if (busy)
                return;
            burnCtrl.stop();
            burn.progress = 0;
        }
    }

    NumberAnimation {
        id: burnCtrl
        target: burn
        property: "progress"
        from: 0
        to: 1
        duration: row.burnDuration
        // Also when the burn is cut short.
        onStopped: actions.finishDelete()
    }

    LazyPopup {
        id: deleteDialogHolder
        ConfirmDialog {
            title: "删除这条？"
            text: "「" + row.title + "」将移入回收站"
            confirmText: "删除"
            destructive: true
            onFinished: result => {
                if (Dialogs.consents(result))
                    row._doDelete();
            }
        }
    }

    LazyPopup {
        id: datePickerHolder
        TaskDateDialog {
            objectName: "itemDatePicker"
            clearLabel: "清除日期"
            // A cancel keeps the date; only the clear action takes it away.
            onFinished: result => {
                if (typeof result === "string")
                    later.call(() => actions.setDateKey(result));
            }
        }
    }

    LazyPopup {
        id: donePillHolder
        ActionsPill {}
    }

    BurnEffect {
        id: burn
        width: row.width
        height: row.height

        SwipeCardRow {
            id: swipe
            objectName: "item-" + row.itemId
            width: row.width
            height: row.height
            enabled: !actions.busy
            longPressInterval: row.longPressInterval
            startExtent: 0.22
            onDeleteTapped: row._confirmDelete()
            startActions: [
                M3SlideAction {
                    objectName: "swipeDone"
                    label: row.done ? "撤销" : "完成"
                    icon: row.done ? "undo" : "check"
                    background: Theme.primaryContainer
                    foreground: Theme.onPrimaryContainer
                    onTap: row._setDone(!row.done)
                }
            ]

            Item {
                width: row.width
                height: row.height

                // A tap, and on a done row a long press, noticed without taking the press: the
                // view's list needs it for its long press and drag, the row for its swipe.
                PointHandler {
                    id: rowTap
                    objectName: "rowTap"
                    enabled: !actions.busy
                    acceptedButtons: Qt.LeftButton
                    property real _downAt: 0
                    property real _travel: 0
                    property point _pressedAt
                    onTranslationChanged: _travel = Math.max(_travel, translation.length())
                    onActiveChanged: {
                        if (active) {
                            _downAt = Date.now();
                            _travel = 0;
                            _pressedAt = point.position;
                            if (row.inDoneSection)
                                doneRowHold.restart();
                        } else {
                            const held = doneRowHold.fired;
                            doneRowHold.stop();
                            doneRowHold.fired = false;
                            if (!held && _travel < 10 && Date.now() - _downAt < row.longPressInterval)
                                row._setDone(!row.done);
                        }
                    }
                }
                Timer {
                    id: doneRowHold
                    property bool fired: false
                    interval: row.longPressInterval
                    onTriggered: {
                        if (rowTap.active && rowTap._travel < 10) {
                            fired = true;
                            row._showDoneRowPill(rowTap._pressedAt);
                        }
                    }
                }
                TapHandler {
                    objectName: "doneRowRightClick"
                    enabled: row.inDoneSection && !actions.busy
                    acceptedButtons: Qt.RightButton
                    onTapped: eventPoint => row._showDoneRowPill(eventPoint.position)
                }

                RowLayout {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: Theme.spacingS + swipe.hiddenAtStart
                    anchors.rightMargin: Theme.spacingL + swipe.hiddenAtEnd
                    spacing: Theme.spacingXs

                    // The tick; drawn here rather than by the style's check box, whose image the
                    // style keeps beyond the window's life.
                    MouseArea {
                        id: check
                        objectName: "itemCheck"
                        readonly property bool checked: row.done
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        enabled: !actions.busy
                        Accessible.role: Accessible.CheckBox
                        Accessible.checked: checked
                        Accessible.name: row.title
                        onClicked: row._setDone(!checked)

                        Rectangle {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            radius: 6
                            color: check.checked ? Theme.primary : "transparent"
                            border.width: check.checked ? 0 : 2
                            border.color: Theme.outline
                            opacity: check.enabled ? 1 : 0.38
                            Behavior on color { ColorAnimation { duration: 120 } }

                            MaterialIcon {
                                anchors.centerIn: parent
                                visible: check.checked
                                name: "check"
                                size: 16
                                color: Theme.onPrimary
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs

                        PlainText {
                            objectName: "itemTitle"
                            Layout.fillWidth: true
                            text: row.title
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontBodyLarge
                            font.strikeout: row.done
                            lineHeight: Theme.lineHeightTight
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            wrapMode: Text.Wrap
                            color: row.done ? Theme.onSurfaceVariant : Theme.onSurface
                            Behavior on color { ColorAnimation { duration: 200 } }
                        }
                        PlainText {
                            objectName: "itemNote"
                            Layout.fillWidth: true
                            visible: row.note.length > 0
                            text: row.note
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontCaption
                            lineHeight: 1.3
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            wrapMode: Text.Wrap
                            color: Theme.onSurfaceVariant
                        }
                    }
                    Row {
                        objectName: "itemDate"
                        visible: dateText.text.length > 0
                        spacing: 3
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "calendar_today"
                            size: 13
                        }
                        PlainText {
                            id: dateText
                            anchors.verticalCenter: parent.verticalCenter
                            text: actions.dateLabel(row.date)
                            font.pixelSize: Theme.fontCaption
                            color: Theme.onSurfaceVariant
                        }
                    }
                    MaterialIcon {
                        objectName: "itemAttachmentMark"
                        visible: row.attachmentCount > 0
                        name: "attach_file"
                        size: 16
                    }
                }
            }
        }
    }

    Later {
        id: later
    }
}
