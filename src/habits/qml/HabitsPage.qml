import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veyra.Theme
import Veyra.Components
import Veyra.Habits
import Veyra.Partner

// The habits tab: the week's check-ins over all habits in the app bar, the own habits as cards
// that reorder by dragging and offer their pill, the partner's habits below while paired, and
// the button that creates a habit. A card opens the habit's detail page within the tab, so the
// window's bar and the navigation stay in reach.
Item {
    id: page

    // The couple state; without it the page shows only own habits.
    property var sync: Services.sync
    // Where reactions to the partner's habits go.
    property PartnerComments partnerComments: CommentSource
    readonly property alias controller: habits
    readonly property alias navigator: stack

    objectName: "habitsPage"

    function showNewHabitSheet() {
        return Sheets.showEntitySheet(page, {
            title: "新建习惯",
            hint: "习惯名称，如「每天走 6000 步」",
            confirmLabel: "创建",
            exists: name => habits.nameTaken(name),
            colors: habits.palette,
            showTime: true,
            showReminder: true,
            onSubmit: (name, color, time, shared, coEdit, reminder) => habits.addHabit(name, color, time, reminder)
        });
    }

    function openDetail(habitId, partner) {
        return stack.push(detailPage, {habitId: habitId, partner: partner, sync: page.sync});
    }

    // The card of a habit while it is made, found by its id when a pill action runs.
    function _cardOf(habitId) {
        for (let i = 0; i < cardList.count; ++i) {
            const tile = cardList.itemAt(i);
            if (tile && tile.habitId === habitId)
                return tile.card;
        }
        return null;
    }

    // The height a card not made yet holds for itself: that of the tallest card made. It only
    // grows, so a card's first, unlaid-out height does not bring more cards near the screen.
    property real _cardHeight: 100

    readonly property var _pillLook: ({
        edit: {icon: "edit", label: "编辑", call: "editViaMenu"},
        checkIn: {icon: "check_circle", label: "打卡", call: "checkTodayViaMenu"},
        delete: {icon: "local_fire_department", label: "删除", call: "deleteViaMenu", tone: "error"}
    })

    function _pillActions(index) {
        const tile = cardList.itemAt(index);
        const shown = tile ? tile.card : null;
        // A card that burns away offers nothing more.
        if (!shown || shown.burning)
            return [];
        const habitId = shown.habitId;
        return habits.pillActions(habitId).map(kind => {
            const look = page._pillLook[kind];
            const action = {
                icon: look.icon,
                label: look.label,
                onTap: () => {
                    const target = page._cardOf(habitId);
                    if (target)
                        target[look.call]();
                }
            };
            if (look.tone === "error")
                action.color = Theme.error;
            return action;
        });
    }

    HabitsPageController {
        id: habits
        store: Services.store
        sync: page.sync
    }

    Component {
        id: detailPage
        HabitDetailPage {
            onBackRequested: stack.pop()
        }
    }

    StackView {
        id: stack
        objectName: "habitsStack"
        anchors.fill: parent
        // A habit's page hides the list, whatever glass or background image shows there.
        background: Rectangle { visible: stack.depth > 1; color: Theme.surface }
        initialItem: habitsList
    }

    Item {
        id: habitsList

        Rectangle {
            id: appBar
            width: parent.width
            height: 64
            color: Theme.appBarBackground
            // The week's check-ins, which every check-in changes, stay in sight of its toast.
            Component.onCompleted: TopToast.keepFree(appBar)

            PlainText {
                id: pageTitle
                objectName: "pageTitle"
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacing2xl
                anchors.verticalCenter: parent.verticalCenter
                text: "习惯"
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleLarge
                font.bold: true
            }

            // The free room between the title and the counts, where a toast covers nothing.
            Item {
                id: toastRoom
                anchors.left: pageTitle.right
                anchors.right: weekCounts.left
                anchors.leftMargin: Theme.spacingL
                anchors.rightMargin: Theme.spacingL
                height: parent.height
                Component.onCompleted: TopToast.offerPlace(toastRoom)
            }

            // The week's check-ins over every habit.
            Row {
                id: weekCounts
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacing2xl
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacingS

                PlainText {
                    objectName: "weekCheckins"
                    anchors.verticalCenter: parent.verticalCenter
                    text: habits.weekSummaryText
                    font.pixelSize: Theme.fontCaption
                    font.weight: Font.DemiBold
                    color: habits.weekComplete ? Theme.primary : Theme.onSurfaceVariant
                }
                M3EWavyProgress {
                    objectName: "weekCheckinsBar"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 72
                    height: 6
                    value: habits.weekProgress
                }
            }
        }

        Flickable {
            id: body
            objectName: "habitsBody"
            anchors.top: appBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: content.implicitHeight + 96
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            onMovementStarted: SwipeRowScope.closeAll()
            ScrollBar.vertical: AppScrollBar {}
            // Tab walks the cards into view, which makes the ones below them.
            KeepFocusInView { flickable: body }

            ResponsiveContent {
                id: content
                width: body.width
                maxWidth: 820

                Column {
                    padding: Theme.spacing2xl
                    topPadding: Theme.spacing2xs
                    spacing: Theme.spacingL

                    MagnetReorder {
                        id: cardList
                        objectName: "habitList"
                        visible: !habits.empty
                        liftedRadius: 20
                        width: parent.width - 32
                        spacing: Theme.spacingL
                        model: habits.cards
                        actionsFor: index => page._pillActions(index)
                        onReorder: (from, to) => habits.reorder(from, to)
                        // A card is made when it comes near the screen; until then its place
                        // holds the height of the cards made so far.
                        delegate: NearScreenLoader {
                            id: tile
                            required property string habitId
                            required property string name
                            required property color habitColor
                            required property string colorText
                            required property string time
                            required property bool remind
                            required property string weekLabel
                            required property var marks
                            readonly property HabitCard card: item as HabitCard

                            view: body
                            width: cardList.width
                            placeholderHeight: page._cardHeight
                            sourceComponent: Component {
                                HabitCard {
                                    width: tile.width
                                    index: tile.index
                                    habitId: tile.habitId
                                    name: tile.name
                                    habitColor: tile.habitColor
                                    colorText: tile.colorText
                                    time: tile.time
                                    remind: tile.remind
                                    weekLabel: tile.weekLabel
                                    marks: tile.marks
                                    controller: habits
                                    longPressInterval: cardList.longPressInterval
                                    onDetailRequested: page.openDetail(habitId, false)
                                    onPillRequested: cardList.showPillOf(tile.index)
                                    onHeightChanged: page._cardHeight = Math.max(page._cardHeight, height)
                                }
                            }
                        }
                    }

                    // The habits without a card yet.
                    RowsToCome {
                        objectName: "cardsToCome"
                        width: parent.width - 32
                        view: body
                        list: cardList
                        spacing: cardList.spacing
                        taken: cardList.count
                        total: habits.habitCount
                        onMoreWanted: habits.takeMoreCards()
                    }

                    Rectangle {
                        objectName: "habitsEmpty"
                        visible: habits.empty
                        width: parent.width - 32
                        height: visible ? 260 : 0
                        radius: 20
                        color: Theme.cardColor

                        EmptyState {
                            anchors.fill: parent
                            icon: "emoji_events"
                            title: "还没有习惯"
                            subtitle: "从一个简单的习惯开始"
                            action: Button {
                                objectName: "emptyNewHabit"
                                text: "新建习惯"
                                highlighted: true
                                Material.background: Theme.primary
                                contentItem: Row {
                                    spacing: Theme.spacingXs
                                    MaterialIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "add"
                                        size: 18
                                        color: Theme.onPrimary
                                    }
                                    PlainText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "新建习惯"
                                        color: Theme.onPrimary
                                        font.pixelSize: Theme.fontBody
                                        font.weight: Font.DemiBold
                                    }
                                }
                                onClicked: page.showNewHabitSheet()
                            }
                        }
                    }

                    // The partner's habits, read-only, in the partner's own order.
                    Column {
                        objectName: "partnerHabits"
                        visible: habits.partnerSectionShown
                        width: parent.width - 32
                        spacing: Theme.spacingL

                        Row {
                            spacing: Theme.spacingS
                            TaBadge {
                                anchors.verticalCenter: parent.verticalCenter
                                unverified: habits.partnerUnverified
                            }
                            PlainText {
                                objectName: "partnerHabitsHeader"
                                anchors.verticalCenter: parent.verticalCenter
                                text: habits.partnerHeader
                                textFormat: Text.PlainText
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontCaption
                                font.weight: Font.DemiBold
                            }
                        }
                        // Made as they come near the screen and taken a batch at a time, as the
                        // own cards are.
                        Column {
                            id: partnerCardList
                            width: parent.width
                            spacing: Theme.spacingL

                            Repeater {
                                model: habits.partnerCards
                                delegate: NearScreenLoader {
                                    id: partnerTile
                                    required property string habitId
                                    required property string name
                                    required property color habitColor
                                    required property var marks

                                    view: body
                                    width: partnerCardList.width
                                    placeholderHeight: page._cardHeight
                                    sourceComponent: Component {
                                        PartnerHabitCard {
                                            width: partnerTile.width
                                            habitId: partnerTile.habitId
                                            name: partnerTile.name
                                            habitColor: partnerTile.habitColor
                                            marks: partnerTile.marks
                                            controller: habits
                                            onDetailRequested: page.openDetail(habitId, true)
                                            onLikeRequested: PartnerSheets.showEvaluateSheet(page, {
                                                comments: page.partnerComments, targetId: habitId,
                                                targetKind: "habit", displayTitle: name, kindLabel: "习惯"
                                            })
                                        }
                                    }
                                }
                            }
                        }
                        RowsToCome {
                            objectName: "partnerCardsToCome"
                            width: parent.width
                            view: body
                            list: partnerCardList
                            spacing: partnerCardList.spacing
                            taken: habits.partnerCards.count
                            total: habits.partnerHabitCount
                            onMoreWanted: habits.takeMorePartnerCards()
                        }
                    }
                }
            }
        }

        AddButton {
            objectName: "addHabit"
            label: "新建习惯"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.spacing2xl
            onClicked: page.showNewHabitSheet()
        }
    }
}
