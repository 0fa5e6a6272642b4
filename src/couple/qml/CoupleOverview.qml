import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// The overview of a pairing, one scrolling column: the fingerprint line, the partner with the days
// together, the sync status and button, the anniversary card, both people's week, the
// comments received on own items, the key hint and unbinding.
Flickable {
    id: view
    objectName: "coupleOverview"

    readonly property alias controller: overview

    signal unbindRequested()
    // The anniversary card asks for the couple book's page.
    signal bookRequested()

    contentHeight: column.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar {}

    CoupleOverviewController {
        id: overview
        sync: Services.sync
        store: Services.store
    }

    component Card: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 20
        color: Theme.cardColor
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: Theme.spacing2xl
            spacing: Theme.spacingM
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 8
        width: view.width - 32
        spacing: Theme.spacingL

        PairFingerprintLine {
            Layout.fillWidth: true
        }

        Card {
            objectName: "partnerCard"
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingL
                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    Layout.alignment: Qt.AlignTop
                    radius: 22
                    color: Theme.primaryContainer
                    CircleImage {
                        id: partnerAvatar
                        anchors.fill: parent
                        path: Services.sync.partnerAvatar
                    }
                    MaterialIcon {
                        visible: !partnerAvatar.loaded
                        anchors.centerIn: parent
                        name: "favorite"
                        size: 22
                        color: Theme.primary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing3xs
                    PlainText {
                        objectName: "partnerTitle"
                        Layout.fillWidth: true
                        text: "和 " + Services.sync.partnerName + " 在一起"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontSubtitle
                        font.bold: true
                    }
                    TogetherLine {}
                    PlainText {
                        objectName: "partnerEmail"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: Services.sync.partnerEmail
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                    }
                    PlainText {
                        objectName: "syncStatus"
                        Layout.fillWidth: true
                        text: overview.statusLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: overview.statusError ? Theme.error : Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                        font.underline: overview.statusRetries
                        TapHandler {
                            enabled: overview.statusRetries
                            onTapped: overview.retry()
                        }
                    }
                }
                SyncButton {
                    Layout.alignment: Qt.AlignTop
                }
            }
        }

        AnniversaryCard {
            Layout.fillWidth: true
            onBookRequested: view.bookRequested()
        }

        Card {
            objectName: "weekCard"
            PlainText {
                text: "本周概览"
                color: Theme.onSurface
                font.pixelSize: Theme.fontBodyLarge
                font.weight: Font.DemiBold
            }
            WeekRow {
                objectName: "myWeek"
                Layout.fillWidth: true
                label: "我"
                done: overview.myDone
                total: overview.myTotal
                color: Theme.primary
            }
            WeekRow {
                objectName: "partnerWeek"
                Layout.fillWidth: true
                label: Services.sync.partnerName
                done: overview.partnerDone
                total: overview.partnerTotal
                unverified: overview.partnerUnverified
                color: Theme.tertiary
            }
        }

        Card {
            objectName: "commentsCard"
            visible: overview.comments.count > 0
            PlainText {
                text: "收到的评价"
                color: Theme.onSurface
                font.pixelSize: Theme.fontBodyLarge
                font.weight: Font.DemiBold
            }
            Repeater {
                model: overview.comments
                delegate: RowLayout {
                    id: commentRow
                    required property string icon
                    required property string text
                    Layout.fillWidth: true
                    spacing: Theme.spacingS
                    MaterialIcon {
                        Layout.alignment: Qt.AlignTop
                        name: commentRow.icon
                        size: 18
                        color: Theme.primary
                    }
                    PlainText {
                        objectName: "commentLine"
                        Layout.fillWidth: true
                        text: commentRow.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontBodySmall
                    }
                }
            }
        }

        PlainText {
            objectName: "keyHint"
            visible: overview.keyHint
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: overview.keyHintText
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
        }

        Button {
            objectName: "unbindButton"
            Layout.alignment: Qt.AlignHCenter
            flat: true
            text: "解除绑定"
            onClicked: view.unbindRequested()
        }
    }
}
