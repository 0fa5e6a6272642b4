import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// The filter of the plan tab's bodies: whose tasks are shown; a choice is only asked for, the
// page decides.
Button {
    id: control

    property int filter: PlanFilter.All
    property string label
    property string partnerName: "TA"

    signal filterChangeRequested(int filter)

    objectName: "filterButton"
    flat: true
    leftPadding: Theme.spacingXl
    rightPadding: Theme.spacingS
    background: Rectangle {
        radius: height / 2
        color: Theme.surfaceContainerHigh
    }
    contentItem: Row {
        spacing: Theme.spacing3xs
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.label
            color: Theme.onSurface
            font.pixelSize: Theme.fontBodySmall
        }
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_drop_down"
            size: 20
        }
    }
    onClicked: filterMenu.open()

    Menu {
        id: filterMenu
        objectName: "filterMenu"
        y: control.height

        Repeater {
            model: [
                {value: PlanFilter.All, icon: "grid_view", label: "全部"},
                {value: PlanFilter.Mine, icon: "person", label: "我的"},
                {value: PlanFilter.Ta, icon: "favorite", label: "TA（" + control.partnerName + "）"}
            ]
            delegate: MenuItem {
                id: entry
                required property var modelData
                readonly property color tint: modelData.value === control.filter ? Theme.primary : Theme.onSurface
                objectName: "filterEntry" + modelData.value
                height: 48
                // Not checkable: without the style's check mark, whose image outlives the window.
                indicator: null
                arrow: null
                contentItem: Row {
                    spacing: Theme.spacingL
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.modelData.icon
                        size: 20
                        color: entry.tint
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.label
                        color: entry.tint
                        font.pixelSize: Theme.fontBody
                    }
                }
                onTriggered: control.filterChangeRequested(modelData.value)
            }
        }
    }
}
