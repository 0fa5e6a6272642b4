import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// A row of segments of which one is chosen; `segments` holds {icon, label, dot}. A tap reports the
// segment's index through `chosen`; the owner decides what is current.
Row {
    id: control

    property var segments: []
    property int current: 0
    property string namePrefix: "segment"

    signal chosen(int index)

    spacing: 0

    Repeater {
        model: control.segments
        delegate: AbstractButton {
            id: segment
            required property var modelData
            required property int index
            readonly property bool selected: control.current === index
            objectName: control.namePrefix + index
            leftPadding: Theme.spacing2xl
            rightPadding: Theme.spacing2xl
            implicitWidth: segmentRow.implicitWidth + leftPadding + rightPadding
            implicitHeight: 36
            focusPolicy: Qt.StrongFocus
            Accessible.name: modelData.label
            onClicked: control.chosen(index)
            Keys.onReturnPressed: control.chosen(index)
            background: Rectangle {
                radius: height / 2
                color: segment.selected ? Theme.secondaryContainer : "transparent"
                border.color: segment.visualFocus ? Theme.primary : Theme.outline
            }
            contentItem: Row {
                id: segmentRow
                spacing: Theme.spacingXs
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: name.length > 0
                    name: segment.selected ? "check" : (segment.modelData.icon || "")
                    size: 18
                    color: segment.selected ? Theme.onSecondaryContainer : Theme.onSurface
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.modelData.label
                    color: segment.selected ? Theme.onSecondaryContainer : Theme.onSurface
                    font.pixelSize: Theme.fontBodySmall
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    objectName: control.namePrefix + index + "Dot"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: segment.modelData.dot === true
                    width: 8
                    height: 8
                    radius: 4
                    color: Theme.error
                }
            }
        }
    }
}
