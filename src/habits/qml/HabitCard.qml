import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Habits

// One of the user's habits on the habits page: the header that opens its detail page, and this
// week's seven days, whose taps step the day's record. The card also edits the habit, burns it
// away on a confirmed delete (from its swipe pane or the page's pill) and checks in today from
// the pill. Every change goes through the page's controller by the habit's id.
Item {
    id: card

    required property string habitId
    required property string name
    required property color habitColor
    required property string colorText
    required property string time
    required property bool remind
    required property string weekLabel
    required property var marks
    required property int index
    required property HabitsPageController controller
    // The burn before the store is told; tests shorten it.
    property int burnDuration: 950
    // A press held this long is the list's long press (the pill), not a tap on the header.
    property int longPressInterval: Qt.styleHints.mousePressAndHoldInterval // qmllint disable type
    readonly property bool burning: _burning
    readonly property alias deleteDialog: burnDialog.popup
    readonly property alias swipePane: swipe.pane
    property bool _burning: false

    signal detailRequested()
    // The menu key or Shift+F10 asks the page for the card's pill.
    signal pillRequested()

    // The entry points of the page's pill.
    function editViaMenu() {
        Sheets.showEntitySheet(card, {
            title: "编辑习惯",
            hint: "习惯名称",
            confirmLabel: "保存",
            exists: name => card.controller.nameTakenByOther(card.habitId, name),
            colors: card.controller.palette,
            initialName: card.name,
            initialColor: card.colorText,
            initialTime: card.time,
            initialReminder: card.remind,
            showTime: true,
            showReminder: true,
            onSubmit: (name, color, time, shared, coEdit, reminder) =>
                card.controller.updateHabit(card.habitId, name, color, time, reminder)
        });
    }
    function checkTodayViaMenu() {
        if (card.controller.checkInToday(card.habitId))
            Celebration.complete(card);
    }
    function deleteViaMenu() {
        if (!card._burning)
            burnDialog.make().open();
    }

    function _tapDay(dayIndex, cell) {
        const dayKey = card.controller.tapDay(card.habitId, card.controller.weekDayKeys[dayIndex], card._burning);
        if (!dayKey)
            return;
        Celebration.complete(cell);
        cell.pop();
        const controller = card.controller, habitId = card.habitId;
        TopToast.show("已打卡", "取消打卡", () => controller.undoCheckIn(habitId, dayKey));
    }

    function _burn() {
        if (card._burning)
            return;
        card._burning = true;
        swipe.close();
        card.controller.burnBegins();
        burnCtrl.restart();
    }

    objectName: "habitCard-" + habitId
    implicitHeight: content.implicitHeight + 32

    // A card takes the focus only from the keyboard, so its ring shows whenever it has it. Space
    // checks in today as the pill does, Enter opens the detail as a tap on the header does, and
    // Delete asks as the swipe does.
    readonly property bool visualFocus: activeFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Keys.enabled: !_burning
    Keys.onSpacePressed: checkTodayViaMenu()
    Keys.onReturnPressed: detailRequested()
    Keys.onEnterPressed: detailRequested()
    Keys.onDeletePressed: deleteViaMenu()
    Keys.onPressed: event => {
        if (!RowKeys.opensMenu(event))
            return;
        event.accepted = true;
        pillRequested();
    }
    FocusRing {
        z: 2
        radius: 20 + gap
    }

    NumberAnimation {
        id: burnCtrl
        target: burn
        property: "progress"
        from: 0
        to: 1
        duration: card.burnDuration
        // Also when the animation is cut short: the habit goes all the same.
        onStopped: card.controller.deleteHabit(card.habitId)
    }

    LazyPopup {
        id: burnDialog
        ConfirmDialog {
            objectName: "habitDeleteDialog"
            title: "烧掉习惯「" + card.name + "」？"
            text: "打卡记录一并删除，无法恢复"
            confirmText: "烧掉"
            destructive: true
            onFinished: result => {
                if (Dialogs.consents(result))
                    card._burn();
            }
        }
    }

    BurnEffect {
        id: burn
        width: card.width
        height: card.height

        SwipeActionRow {
            id: swipe
            objectName: "habit-" + card.habitId
            width: card.width
            height: card.height
            enabled: !card._burning
            endExtent: 0.22
            fullSwipeFires: false
            endActions: [
                M3SlideAction {
                    objectName: "swipeDelete"
                    label: "删除"
                    icon: "local_fire_department"
                    background: Theme.errorContainer
                    foreground: Theme.onErrorContainer
                    onTap: card.deleteViaMenu()
                }
            ]

            Rectangle {
                width: card.width
                height: card.height
                radius: 20
                color: Theme.cardColor

                ColumnLayout {
                    id: content
                    anchors.fill: parent
                    anchors.margins: Theme.spacing2xl
                    spacing: Theme.spacingL

                    // The header opens the detail page. It notices a tap without taking the
                    // press, which the page's list needs for its long press and drag.
                    RowLayout {
                        id: header
                        objectName: "habitHeader"
                        Layout.fillWidth: true
                        spacing: Theme.spacingS

                        PointHandler {
                            id: headerTap
                            enabled: !card._burning
                            acceptedButtons: Qt.LeftButton
                            property real _downAt: 0
                            property real _travel: 0
                            onTranslationChanged: _travel = Math.max(_travel, translation.length())
                            onActiveChanged: {
                                if (active) {
                                    _downAt = Date.now();
                                    _travel = 0;
                                } else if (_travel < 10 && Date.now() - _downAt < card.longPressInterval) {
                                    card.detailRequested();
                                }
                            }
                        }

                        Rectangle {
                            width: 10
                            height: 10
                            radius: 5
                            color: card.habitColor
                        }
                        PlainText {
                            objectName: "habitName"
                            Layout.fillWidth: true
                            text: card.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontBodyLarge
                            font.weight: Font.DemiBold
                        }
                        MaterialIcon {
                            visible: card.time.length > 0
                            name: "schedule"
                            size: 13
                        }
                        PlainText {
                            visible: card.time.length > 0
                            text: card.time
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                        }
                        PlainText {
                            objectName: "habitWeekLabel"
                            text: card.weekLabel
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                        }
                    }

                    Row {
                        id: days
                        Layout.fillWidth: true
                        spacing: Theme.spacingXs
                        // From the card's width, which is known as the card is made, so the card
                        // has its full height at once: the list then makes only the cards that fit.
                        readonly property real cellWidth: (card.width - 2 * Theme.spacing2xl - 6 * spacing) / 7

                        Repeater {
                            model: 7
                            delegate: HabitDayCell {
                                required property int index
                                objectName: "day" + index
                                width: days.cellWidth
                                mark: card.marks[index] || "neutral"
                                label: card.controller.weekdayLabels[index]
                                isToday: index === card.controller.todayIndex
                                onTapped: card._tapDay(index, this)
                            }
                        }
                    }
                }
            }
        }
    }
}
