import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// The "我的" tab: its cards one under the other in a page that scrolls.
Item {
    id: page
    objectName: "profilePage"

    Rectangle {
        id: appBar
        width: parent.width
        height: 64
        color: Theme.appBarBackground

        PlainText {
            objectName: "pageTitle"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "我的"
            color: Theme.onSurface
            font.pixelSize: 22
            font.bold: true
        }
    }

    ScrollView {
        id: scroller
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth

        ColumnLayout {
            id: sections
            objectName: "profileSections"
            width: scroller.availableWidth
            spacing: 12

            // The couple page, pushed by the home shell over every tab.
            ItemDelegate {
                objectName: "coupleEntry"
                Layout.fillWidth: true
                onClicked: Services.routeHome("couple")
                contentItem: RowLayout {
                    spacing: 12
                    MaterialIcon { name: "favorite"; size: 22; color: Theme.primary }
                    PlainText {
                        Layout.fillWidth: true
                        text: "情侣"
                        color: Theme.onSurface
                        font.pixelSize: 15
                    }
                    MaterialIcon { name: "chevron_right"; size: 20 }
                }
            }
            ProfilePagesCard {}
            ProfileBackupCard { Layout.fillWidth: true; Layout.margins: 16; Layout.bottomMargin: 0 }
            ProfileUpdatesCard { Layout.fillWidth: true; Layout.margins: 16; Layout.topMargin: 0 }
        }
    }
}
