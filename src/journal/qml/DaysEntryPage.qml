import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones

// The days tab until its journal page is there: today's mood and weather, the milestone book's
// card with its page, and the journal trash.
Item {
    id: page

    readonly property var weather: Services.todayWeather

    EntryMood {
        id: todayMood
        store: Services.store
        Component.onCompleted: loadToday()
    }

    Component.onCompleted: {
        if (weather)
            weather.start()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        // The book's page stands in for the tab while it is open.
        visible: bookStack.depth === 0
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}
        // An open swipe pane of the book's rows closes when the tab scrolls.
        onMovementStarted: SwipeRowScope.closeAll()

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 32, 820)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 12

            PlainText {
                text: "日子"
                color: Theme.onSurface
                font.pixelSize: 24
                font.bold: true
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: todayRow.implicitHeight + 32
                radius: 20
                color: Theme.surfaceContainerLow
                RowLayout {
                    id: todayRow
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    PlainText {
                        text: "今天"
                        color: Theme.onSurface
                        font.pixelSize: 16
                        font.bold: true
                    }
                    MoodPill { entryMood: todayMood }
                    WeatherLabel {
                        weather: page.weather ? page.weather.textFor(todayMood.day) : ""
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            MilestoneBookCard {
                Layout.fillWidth: true
                Layout.topMargin: 12
                onBookRequested: bookStack.push(bookPage)
            }

            DialogButton {
                objectName: "journalTrashButton"
                text: "最近删除"
                textColor: Theme.primary
                onClicked: Sheets.openPopup(page, Qt.resolvedUrl("JournalTrashSheet.qml"), {})
            }
        }
    }

    // The whole book opens over the tab and goes back to it.
    StackView {
        id: bookStack
        objectName: "bookStack"
        anchors.fill: parent
        visible: depth > 0
    }
    Component {
        id: bookPage
        MilestoneBookPage {
            onBackRequested: bookStack.clear()
        }
    }
}
