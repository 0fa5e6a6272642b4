import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// One task of a day or week section: the tick, the repeat and star marks, the title and the time.
// Every act goes through TaskRowActions by the task's id; the row only animates. A delete burns the
// row away and an archive folds it into a folder before the store is told; meanwhile the row
// ignores input. The section's long-press pill reaches the row through TaskRows by its key.
Item {
    id: row

    required property string taskId
    required property string title
    required property bool done
    required property bool starred
    required property bool repeats
    required property string timeLabel
    required property int index
    property string dayKey
    // "day", "week" or "section".
    property string section: "day"
    property bool doneRow: false
    // The reorder arrows: shown while set, with the moves they allow.
    property bool arrowsShown: false
    property bool upAllowed: false
    property bool downAllowed: false
    // The line between this task and the one above; it slides with the row, clear of the panes.
    property bool dividerShown: index > 0
    // The animations before an archive and a delete; tests shorten them.
    property int archiveDuration: 460
    property int burnDuration: 950
    // A press held this long is a long press (its section's pill), not a tap.
    property int longPressInterval: Qt.styleHints.mousePressAndHoldInterval // qmllint disable type

    readonly property string rowKey: TaskRows.keyFor(section, dayKey, taskId)
    readonly property alias busy: actions.busy
    readonly property alias starWave: starCtrl
    readonly property alias burnProgress: burn.progress
    readonly property alias deleteDialog: burnDialog.popup
    readonly property alias swipePane: swipe.pane

    signal editRequested()
    signal moveRequested(int step)
    // The menu key or Shift+F10 on an undone row: its section shows the pill.
    signal pillRequested()

    // The entry points of the section's pill.
    function editViaMenu() { editRequested(); }
    function starViaMenu() {
        swipe.close();
        _toggleStar();
    }
    function moveToTodayViaMenu() { actions.moveToToday(); }
    function archiveViaMenu() { _doArchive(); }
    function deleteViaMenu() { _confirmDelete(); }

    function _easeOutCubic(t) { return 1 - Math.pow(1 - t, 3); }

    function _toggleStar() {
        if (actions.toggleStar())
            starCtrl.restart();
    }

    function _tick(checked) {
        // The store moves a ticked task to the done part at once, which takes this row out of its
        // window: the effect is asked for with the window's own item, looked up before.
        const shownIn = row.Window.contentItem;
        if (!actions.setDone(checked))
            return;
        DoubleClickGuard.contentMoved();
        Celebration.complete(shownIn);
    }

    function _doArchive() {
        if (actions.beginArchive())
            archiveCtrl.restart();
    }

    function _confirmDelete() {
        if (!actions.busy)
            burnDialog.make().open();
    }

    function _doDelete() {
        if (actions.beginDelete())
            burnCtrl.restart();
    }

    function _showDoneRowPill(point) {
        donePill.make().show(row, point, [
            {icon: "check_circle_outline", label: "取消完成", onTap: () => actions.undoDone()},
            {icon: "local_fire_department", label: "删除", onTap: () => row._confirmDelete(), color: Theme.error},
        ]);
    }

    // A starred task that jumps to the top rises into its new place.
    property int _lastIndex: -1
    property bool _lastStarred: false
    function _followUpdate() {
        if (starred && !_lastStarred && index !== _lastIndex && index === 0)
            moveCtrl.restart();
        _lastIndex = index;
        _lastStarred = starred;
    }
    // The list applies a move and the new star as two updates: compare once both have landed.
    onIndexChanged: followUpdate.restart()
    onStarredChanged: followUpdate.restart()
    Timer {
        id: followUpdate
        interval: 0
        onTriggered: row._followUpdate()
    }

    Component.onCompleted: {
        _lastIndex = index;
        _lastStarred = starred;
        TaskRows.add(rowKey, row);
    }
    Component.onDestruction: TaskRows.remove(rowKey, row)
    onRowKeyChanged: TaskRows.add(rowKey, row)

    objectName: "taskRow-" + taskId
    implicitHeight: Math.max(56, content.implicitHeight + 16)

    // A row takes the focus only from the keyboard, so its ring shows whenever it has it.
    readonly property bool visualFocus: activeFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Keys.enabled: !actions.busy
    Keys.onSpacePressed: _tick(!done)
    Keys.onReturnPressed: editRequested()
    Keys.onEnterPressed: editRequested()
    Keys.onDeletePressed: _confirmDelete()
    Keys.onPressed: event => {
        if (!RowKeys.opensMenu(event))
            return;
        event.accepted = true;
        if (doneRow)
            _showDoneRowPill(Qt.point(width / 2, height / 2));
        else
            pillRequested();
    }
    FocusRing { z: 2 }
    // The archive fold and the rise happen in front of the neighbouring rows.
    z: archiveCtrl.t > 0 || moveCtrl.running ? 1 : 0

    TaskRowActions {
        id: actions
        store: Services.store
        taskId: row.taskId
        dayKey: row.dayKey
    }

    NumberAnimation {
        id: starCtrl
        property real t: 0
        target: starCtrl
        property: "t"
        from: 0
        to: 1
        duration: 520
        onStopped: t = 0
    }
    NumberAnimation {
        id: moveCtrl
        property real t: 1
        target: moveCtrl
        property: "t"
        from: 0
        to: 1
        duration: 420
    }
    NumberAnimation {
        id: archiveCtrl
        property real t: 0
        target: archiveCtrl
        property: "t"
        from: 0
        to: 1
        duration: row.archiveDuration
        // Also when the animation is cut short.
        onStopped: actions.finishRemoval()
    }
    NumberAnimation {
        id: burnCtrl
        target: burn
        property: "progress"
        from: 0
        to: 1
        duration: row.burnDuration
        onStopped: actions.finishRemoval()
    }

    LazyPopup {
        id: burnDialog
        ConfirmDialog {
            title: "烧掉这个计划？"
            text: "删除后无法恢复"
            confirmText: "烧掉"
            destructive: true
            onFinished: result => {
                if (Dialogs.consents(result))
                    row._doDelete();
            }
        }
    }

    LazyPopup {
        id: donePill
        ActionsPill {}
    }

    BurnEffect {
        id: burn
        width: row.width
        height: row.height

        // The archive motion: the row slides left into the folder, tilting and shrinking about the
        // middle of its right edge, and fades at the end.
        Item {
            id: body
            readonly property real t: archiveCtrl.t
            readonly property real easeOut: 1 - (1 - t) * (1 - t)
            readonly property real easeIn: t * t
            width: row.width
            height: row.height
            opacity: t <= 0.72 ? 1 : Math.max(0, Math.min(1, 1 - (t - 0.72) / 0.28))
            transform: [
                Scale {
                    origin.x: body.width
                    origin.y: body.height / 2
                    xScale: 1 - 0.12 * body.easeIn
                    yScale: 1 - 0.22 * body.easeIn
                },
                Rotation {
                    origin.x: body.width
                    origin.y: body.height / 2
                    angle: -0.08 * Math.sin(Math.PI * body.t) * 180 / Math.PI
                },
                Translate {
                    x: -64 * body.easeOut
                    y: -6 * Math.sin(Math.PI * body.t) + (moveCtrl.running ? (1 - row._easeOutCubic(moveCtrl.t)) * 18 : 0)
                }
            ]

            // Sideways the row reveals its panes: star and archive at the start, delete at the end.
            SwipeCardRow {
                id: swipe
                objectName: "task-" + row.taskId + "-" + row.dayKey
                width: row.width
                height: row.height
                enabled: !actions.busy
                longPressInterval: row.longPressInterval
                startExtent: 0.36
                restingColor: row.starred ? Qt.rgba(Theme.secondaryContainer.r, Theme.secondaryContainer.g,
                                                  Theme.secondaryContainer.b, 0.55) : "transparent"
                onDeleteTapped: row._confirmDelete()
                startActions: [
                    M3SlideAction {
                        objectName: "swipeStar"
                        label: row.starred ? "已置顶" : "星标"
                        icon: row.starred ? "star" : "star_border"
                        background: row.starred ? Theme.secondary : Theme.secondaryContainer
                        foreground: row.starred ? Theme.onSecondary : Theme.onSecondaryContainer
                        onTap: row.starViaMenu()
                    },
                    M3SlideAction {
                        objectName: "swipeArchive"
                        label: "归档"
                        icon: "archive"
                        background: Theme.tertiaryContainer
                        foreground: Theme.onTertiaryContainer
                        onTap: row._doArchive()
                    }
                ]

                Item {
                    width: row.width
                    height: row.height

                    // The tint wave of a new star, from the middle of the left edge.
                    Canvas {
                        id: tint
                        objectName: "starTint"
                        anchors.fill: parent
                        visible: starCtrl.t > 0 && starCtrl.t < 1
                        readonly property real t: starCtrl.t
                        onTChanged: if (visible) requestPaint()
                        onPaint: {
                            const ctx = getContext("2d");
                            ctx.reset();
                            const radius = row._easeOutCubic(t) * Math.sqrt(width * width + height * height / 4);
                            if (radius <= 0)
                                return;
                            const a = 0.85 + (0.45 - 0.85) * t;
                            const c = Theme.secondaryContainer;
                            const gradient = ctx.createRadialGradient(0, height / 2, 0, 0, height / 2, radius);
                            gradient.addColorStop(0, Qt.rgba(c.r, c.g, c.b, a));
                            gradient.addColorStop(0.72, Qt.rgba(c.r, c.g, c.b, 0.9 * a));
                            gradient.addColorStop(1, Qt.rgba(c.r, c.g, c.b, 0));
                            ctx.fillStyle = gradient;
                            ctx.fillRect(0, 0, width, height);
                            const s = Theme.secondary;
                            ctx.strokeStyle = Qt.rgba(s.r, s.g, s.b, (1 - t) * 0.5);
                            ctx.lineWidth = 2;
                            ctx.beginPath();
                            ctx.arc(0, height / 2, radius, 0, 2 * Math.PI);
                            ctx.stroke();
                        }
                    }

                    // A tap, and on a done row a long press, noticed without taking the press: the
                    // section's list needs it for its long press and drag, the row for its swipe.
                    PointHandler {
                        id: rowTap
                        objectName: "rowTap"
                        enabled: !actions.busy
                        acceptedButtons: Qt.LeftButton
                        property real _downAt: 0
                        property real _travel: 0
                        onTranslationChanged: _travel = Math.max(_travel, translation.length())
                        onActiveChanged: {
                            if (active) {
                                _downAt = Date.now();
                                _travel = 0;
                                if (row.doneRow)
                                    doneRowHold.restart();
                            } else {
                                doneRowHold.stop();
                                if (_travel < 10 && Date.now() - _downAt < row.longPressInterval)
                                    row.editRequested();
                            }
                        }
                    }
                    Timer {
                        id: doneRowHold
                        interval: row.longPressInterval
                        onTriggered: {
                            if (rowTap.active && rowTap._travel < 10)
                                row._showDoneRowPill(rowTap.point.position);
                        }
                    }
                    TapHandler {
                        objectName: "doneRowRightClick"
                        enabled: row.doneRow && !actions.busy
                        acceptedButtons: Qt.RightButton
                        onTapped: eventPoint => row._showDoneRowPill(eventPoint.position)
                    }

                    Rectangle {
                        objectName: "rowDivider"
                        visible: row.dividerShown
                        x: 64
                        width: parent.width - 64
                        height: 1
                        color: Theme.outlineVariant
                    }

                    // Slid open, the content keeps to the part of the row still in view, so the
                    // title stays readable beside the pane.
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
                            objectName: "taskCheck"
                            readonly property bool checked: row.done
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            enabled: !actions.busy
                            Accessible.role: Accessible.CheckBox
                            Accessible.checked: checked
                            Accessible.name: row.title
                            onClicked: row._tick(!checked)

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
                        MaterialIcon {
                            visible: row.repeats
                            name: "repeat"
                            size: 13
                            color: Theme.onSurfaceVariant
                        }
                        MaterialIcon {
                            id: star
                            objectName: "starMark"
                            visible: row.starred || starOut.running
                            name: "star"
                            size: 17
                            color: Theme.secondary
                            scale: row.starred ? 1 : 0.3
                            rotation: row.starred ? 0 : -216
                            Behavior on scale { NumberAnimation { id: starOut; duration: 200; easing.type: Easing.OutElastic } }
                            Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                        }
                        PlainText {
                            id: titleText
                            objectName: "taskTitle"
                            Layout.fillWidth: true
                            text: row.title
                            font.pixelSize: Theme.fontBodyLarge
                            font.strikeout: row.done
                            lineHeight: Theme.lineHeightTight
                            // Slid open, the narrower title keeps the lines it had at rest and
                            // elides, so the row keeps its height.
                            property int restLineCount: 1
                            onLineCountChanged: if (swipe.slideOffset === 0) restLineCount = lineCount
                            maximumLineCount: swipe.slideOffset === 0 ? 2 : restLineCount
                            elide: Text.ElideRight
                            wrapMode: Text.Wrap
                            readonly property real s: row.starred ? (starCtrl.running ? row._easeOutCubic(starCtrl.t) : 1) : 0
                            readonly property color base: row.done ? Theme.onSurfaceVariant : Theme.onSurface
                            color: Qt.tint(base, Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, 0.6 * s))
                        }
                        PlainText {
                            objectName: "taskTime"
                            visible: row.timeLabel.length > 0
                            text: row.timeLabel
                            font.pixelSize: Theme.fontCaption
                            readonly property real s: row.starred ? 1 : 0
                            color: Qt.tint(Theme.onSurfaceVariant,
                                           Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, 0.35 * s))
                        }
                        // The arrows are made only while they show: most rows never show them,
                        // and a tick makes a row afresh in the other part of its section.
                        Loader {
                            active: row.arrowsShown
                            visible: active
                            sourceComponent: Row {
                                ToolButton {
                                    objectName: "moveUp"
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    enabled: row.upAllowed
                                    ToolTip.text: "上移"
                                    ToolTip.visible: hovered
                                    contentItem: MaterialIcon { name: "arrow_upward"; size: 20; opacity: parent.enabled ? 1 : 0.38 }
                                    onClicked: row.moveRequested(-1)
                                }
                                ToolButton {
                                    objectName: "moveDown"
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    enabled: row.downAllowed
                                    ToolTip.text: "下移"
                                    ToolTip.visible: hovered
                                    contentItem: MaterialIcon { name: "arrow_downward"; size: 20; opacity: parent.enabled ? 1 : 0.38 }
                                    onClicked: row.moveRequested(1)
                                }
                            }
                        }
                    }
                }
            }
        }

        // The folder's mouth that swallows the row while it is archived.
        Canvas {
            objectName: "folderMouth"
            width: row.width
            height: row.height
            visible: archiveCtrl.t > 0
            readonly property real t: archiveCtrl.t
            onTChanged: if (visible) requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                const m = width * 0.62 * (1 - (1 - t) * (1 - t));
                if (m < 2)
                    return;
                const c = Theme.tertiaryContainer;
                const fill = ctx.createLinearGradient(0, 0, m, 0);
                fill.addColorStop(0, Qt.rgba(c.r, c.g, c.b, 0.96));
                fill.addColorStop(0.78, Qt.rgba(c.r, c.g, c.b, 0.88));
                fill.addColorStop(1, Qt.rgba(c.r, c.g, c.b, 0.55));
                ctx.fillStyle = fill;
                ctx.fillRect(0, 0, m, height);
                const e = Theme.tertiary;
                ctx.lineCap = "round";
                ctx.lineWidth = 2.4;
                ctx.strokeStyle = Qt.rgba(e.r, e.g, e.b, 0.85);
                ctx.beginPath(); ctx.moveTo(m, 0); ctx.lineTo(m, height); ctx.stroke();
                ctx.lineWidth = 1;
                ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.22);
                ctx.beginPath(); ctx.moveTo(m - 5, 0); ctx.lineTo(m - 5, height); ctx.stroke();
                ctx.fillStyle = Qt.rgba(0, 0, 0, (1 - t) * 0.14);
                ctx.fillRect(0, 0, m, 3);
            }
        }
    }
}
