import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// "分享到": the desktop offers no list of share targets, so the one way is the system's own.
AppSheet {
    id: sheet

    // Runs once the sheet has closed.
    property var onMore

    objectName: "shareTargets"
    implicitWidth: 420
    implicitHeight: column.implicitHeight + (bottomSheet ? 24 : 0)
    onFinished: result => {
        if (result === "more" && onMore)
            onMore();
    }

    contentItem: ColumnLayout {
        id: column
        spacing: 4

        PlainText {
            Layout.fillWidth: true
            Layout.margins: 24
            Layout.topMargin: sheet.bottomSheet ? 4 : 24
            Layout.bottomMargin: 8
            text: "分享到"
            color: Theme.onSurface
            font.pixelSize: 20
            font.bold: true
        }
        AbstractButton {
            id: moreRow
            objectName: "shareMore"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 16
            implicitHeight: 64
            focus: true
            Accessible.name: "更多方式…"
            Keys.onReturnPressed: clicked()
            onClicked: sheet.done("more")
            contentItem: RowLayout {
                spacing: 16
                MaterialIcon {
                    Layout.leftMargin: 16
                    name: "apps"
                    size: 24
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText {
                        Layout.fillWidth: true
                        text: "更多方式…"
                        color: Theme.onSurface
                        font.pixelSize: 15
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: "全部分享目标"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: 12
                    }
                }
            }
            background: Rectangle {
                radius: 16
                color: moreRow.hovered ? Theme.surfaceContainerHigh : "transparent"
                border.width: moreRow.visualFocus ? 2 : 0
                border.color: Theme.primary
            }
        }
    }
}
