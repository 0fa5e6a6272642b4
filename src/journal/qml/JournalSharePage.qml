import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// "日记卡片": one entry as a card, saved as a picture into the pictures folder or shared. The
// page covers the window like a pushed page; Esc or the back button closes it, and closing
// removes the pictures it made for sharing.
FullPagePopup {
    id: page

    property alias day: share.day
    property alias title: share.title
    property alias text: share.text
    property alias mood: share.mood
    property alias weather: share.weather
    readonly property alias controller: share

    signal finished()

    objectName: "journalSharePage"
    onClosed: finished()

    JournalCardShare {
        id: share
        card: pictureCard
        onNotice: text => TopToast.show(text)
    }

    contentItem: ColumnLayout {
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 64
            color: Theme.appBarBackground
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingS
                anchors.rightMargin: Theme.spacing2xl
                spacing: Theme.spacingS
                ToolButton {
                    objectName: "sharePageBack"
                    Accessible.name: "返回"
                    ToolTip.text: Accessible.name
                    ToolTip.visible: hovered
                    contentItem: MaterialIcon { name: "arrow_back"; size: 24 }
                    onClicked: page.close()
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "日记卡片"
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                }
            }
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: journalCard.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}

            // A soft shadow beside the card, outside what the picture holds.
            Rectangle {
                x: journalCard.x
                y: journalCard.y + 4
                width: journalCard.width
                height: journalCard.height
                radius: journalCard.radius
                color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.12)
            }
            JournalCard {
                id: journalCard
                x: Math.max(20, (scroller.width - width) / 2)
                y: 20
                height: implicitHeight
                content: share
            }
            // The card the picture is made of, at the picture's size and out of view.
            Item {
                width: 0
                height: 0
                clip: true
                JournalCard {
                    id: pictureCard
                    objectName: "pictureCard"
                    zoom: share.pictureScale
                    height: implicitHeight
                    content: share
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing2xl
            spacing: Theme.spacingL
            JournalButton {
                objectName: "saveCardButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: !share.busy
                outlined: true
                textColor: Theme.primary
                iconName: "download"
                text: "保存图片"
                onClicked: share.save()
            }
            JournalButton {
                objectName: "shareCardButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                enabled: !share.busy
                working: share.busy
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                iconName: "share"
                text: share.busy ? "生成中…" : "系统分享"
                onClicked: Sheets.openPopup(page.contentItem, Qt.resolvedUrl("ShareTargetsSheet.qml"), {onMore: () => share.share()})
            }
        }
    }
}
