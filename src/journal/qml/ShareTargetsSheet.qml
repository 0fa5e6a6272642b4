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
        spacing: Theme.spacing2xs

        PlainText {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: sheet.bottomSheet ? Theme.spacing2xs : Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingS
            text: "分享到"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitle
            font.bold: true
        }
        AbstractButton {
            id: moreRow
            objectName: "shareMore"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingS
            Layout.rightMargin: Theme.spacingS
            Layout.bottomMargin: Theme.spacing2xl
            implicitHeight: 64
            focus: true
            Accessible.name: "更多方式…"
            Keys.onReturnPressed: clicked()
            onClicked: sheet.done("more")
            contentItem: RowLayout {
                spacing: Theme.spacing2xl
                MaterialIcon {
                    Layout.leftMargin: Theme.spacing2xl
                    name: "apps"
                    size: 24
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing3xs
                    PlainText {
                        Layout.fillWidth: true
                        text: "更多方式…"
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontBodyLarge
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: "全部分享目标"
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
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
