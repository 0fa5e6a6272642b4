import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones

// The days tab until its journal page is there: today's mood and weather, and the user's own
// milestones, added and edited through the milestone sheet.
Item {
    id: page

    readonly property var weather: Services.todayWeather

    EntryMood {
        id: todayMood
        store: Services.store
        Component.onCompleted: loadToday()
    }
    OwnMilestones {
        id: milestones
        store: Services.store
    }

    Component.onCompleted: {
        if (weather)
            weather.start()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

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

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                PlainText {
                    Layout.fillWidth: true
                    text: "倒数日"
                    color: Theme.onSurface
                    font.pixelSize: 18
                    font.bold: true
                }
                DialogButton {
                    objectName: "addMilestoneButton"
                    text: "添加倒数日"
                    fillColor: Theme.primary
                    textColor: Theme.onPrimary
                    onClicked: editSheet.openFor("")
                }
            }

            PlainText {
                visible: milestones.rows.length === 0
                text: "还没有倒数日"
                color: Theme.onSurfaceVariant
                font.pixelSize: 14
            }

            Repeater {
                model: milestones.rows
                delegate: AbstractButton {
                    id: row
                    required property var modelData
                    objectName: "milestoneRow_" + modelData.title
                    Layout.fillWidth: true
                    implicitHeight: 64
                    Accessible.name: modelData.title
                    contentItem: RowLayout {
                        spacing: 12
                        MaterialIcon {
                            Layout.leftMargin: 16
                            name: row.modelData.icon
                            size: 22
                            color: row.modelData.color
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            PlainText {
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                color: Theme.onSurface
                                font.pixelSize: 15
                                elide: Text.ElideRight
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: row.modelData.line
                                color: Theme.onSurfaceVariant
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                        }
                        PlainText {
                            Layout.rightMargin: 16
                            text: row.modelData.days
                            color: row.modelData.color
                            font.pixelSize: 14
                            font.bold: true
                        }
                    }
                    background: Rectangle {
                        radius: 16
                        color: Theme.surfaceContainerLow
                        border.width: row.visualFocus ? 2 : 0
                        border.color: Theme.primary
                    }
                    onClicked: editSheet.openFor(modelData.id)
                }
            }
        }
    }

    MilestoneEditSheet {
        id: editSheet
        objectName: "milestoneEditSheet"
    }
}
