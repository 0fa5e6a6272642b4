import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// No list of the user's own yet: the partner's shared lists above a short note when there are
// any, otherwise the invitation to create the first list.
Item {
    id: empty

    required property PartnerListsModel partnerLists

    signal createRequested()

    objectName: "listsEmpty"

    EmptyState {
        objectName: "emptyInvitation"
        visible: empty.partnerLists.available === 0
        anchors.centerIn: parent
        width: parent.width
        icon: "checklist"
        title: "还没有清单"
        subtitle: "记录想长久做的事"
        action: Button {
            objectName: "emptyNewList"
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
                    text: "新建清单"
                    color: Theme.onPrimary
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                }
            }
            onClicked: empty.createRequested()
        }
    }

    Flickable {
        id: partnerPane
        visible: empty.partnerLists.available > 0
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 96
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: column
            x: 16
            y: 8
            width: parent.width - 32
            spacing: Theme.spacingL

            PartnerListsSection {
                width: parent.width
                lists: empty.partnerLists
                flickable: partnerPane
            }
            Rectangle {
                width: parent.width
                height: 200
                radius: 16
                color: Theme.cardColor
                EmptyState {
                    anchors.fill: parent
                    icon: "checklist"
                    title: "还没有清单"
                    subtitle: "记录想长久做的事"
                }
            }
        }
    }
}
