import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Lists

// The partner's shared lists, one card each: read-only, or with a tick per item and an add field
// where the partner lets this user edit along. Names and titles are the partner's own text. The
// cards come a batch at a time into `lists`, each made as it comes near the screen of `flickable`.
Column {
    id: section

    required property PartnerListsModel lists
    // The Flickable that scrolls the section.
    required property Flickable flickable

    objectName: "partnerLists"
    spacing: Theme.spacingL

    Row {
        spacing: Theme.spacingS
        TaBadge {
            anchors.verticalCenter: parent.verticalCenter
            unverified: section.lists.unverified
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: "共享的清单"
            font.pixelSize: Theme.fontCaption
            font.weight: Font.DemiBold
            color: Theme.onSurfaceVariant
        }
    }

    Column {
        id: cards
        width: section.width
        spacing: section.spacing

        Repeater {
            model: section.lists
            delegate: NearScreenLoader {
                id: tile
                required property string listId
                required property string heading
                required property color listColor
                required property bool coEdit
                required property string countText
                required property var items
                required property string moreText

                view: section.flickable
                width: cards.width
                // A card of a few lines; the place takes the card's own height once it is made.
                placeholderHeight: 120
                sourceComponent: Component {
                    Rectangle {
                        id: card
                        readonly property string listId: tile.listId
                        readonly property string heading: tile.heading
                        readonly property color listColor: tile.listColor
                        readonly property bool coEdit: tile.coEdit
                        readonly property string countText: tile.countText
                        readonly property var items: tile.items
                        readonly property string moreText: tile.moreText
                        objectName: "pl-" + listId
                        width: tile.width
                        implicitHeight: cardColumn.implicitHeight + 28
                        radius: 16
                        color: Theme.cardColor

                        ColumnLayout {
                            id: cardColumn
                            x: 16
                            y: 14
                            width: parent.width - 32
                            spacing: Theme.spacingXs

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: Theme.spacingS
                                Rectangle {
                                    width: 10
                                    height: 10
                                    radius: 5
                                    color: card.listColor
                                }
                                PlainText {
                                    objectName: "partnerListHeading"
                                    Layout.fillWidth: true
                                    text: card.heading
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.fontBody
                                    font.weight: Font.DemiBold
                                    color: Theme.onSurface
                                }
                                Rectangle {
                                    objectName: "coEditBadge"
                                    visible: card.coEdit
                                    implicitWidth: badgeRow.implicitWidth + 12
                                    implicitHeight: 20
                                    radius: 10
                                    color: Theme.primaryContainer
                                    Row {
                                        id: badgeRow
                                        anchors.centerIn: parent
                                        spacing: 3
                                        MaterialIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "edit"
                                            size: 11
                                            color: Theme.onPrimaryContainer
                                        }
                                        PlainText {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: "共同编辑"
                                            font.pixelSize: Theme.fontMicro
                                            color: Theme.onPrimaryContainer
                                        }
                                    }
                                }
                                PlainText {
                                    text: card.countText
                                    font.pixelSize: Theme.fontLabel
                                    color: Theme.onSurfaceVariant
                                }
                            }

                            Repeater {
                                model: card.items
                                delegate: RowLayout {
                                    id: line
                                    required property var modelData
                                    objectName: "partnerItem-" + modelData.itemId
                                    Layout.fillWidth: true
                                    spacing: Theme.spacingS

                                    AbstractButton {
                                        objectName: "partnerTick"
                                        enabled: card.coEdit
                                        implicitWidth: 28
                                        implicitHeight: 28
                                        Accessible.role: Accessible.CheckBox
                                        Accessible.checked: line.modelData.done
                                        Accessible.name: line.modelData.title
                                        onClicked: {
                                            section.lists.toggleDone(card.listId, line.modelData.itemId)
                                            // A second click would tick it back.
                                            DoubleClickGuard.contentMoved()
                                        }
                                        contentItem: MaterialIcon {
                                            name: line.modelData.done ? "check_circle" : "radio_button_unchecked"
                                            size: 15
                                            color: line.modelData.done ? Theme.primary : Theme.onSurfaceVariant
                                        }
                                    }
                                    PlainText {
                                        objectName: "partnerItemTitle"
                                        Layout.fillWidth: true
                                        text: line.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: Theme.fontBodySmall
                                        font.strikeout: line.modelData.done
                                        color: line.modelData.done ? Theme.onSurfaceVariant : Theme.onSurface
                                    }
                                    MaterialIcon {
                                        visible: line.modelData.dated
                                        name: "calendar_today"
                                        size: 12
                                        color: Theme.onSurfaceVariant
                                    }
                                    MaterialIcon {
                                        visible: line.modelData.noted
                                        name: "sticky_note_2"
                                        size: 12
                                        color: Theme.onSurfaceVariant
                                    }
                                }
                            }

                            PlainText {
                                objectName: "partnerListMore"
                                visible: card.moreText.length > 0
                                text: card.moreText
                                font.pixelSize: Theme.fontLabel
                                color: Theme.onSurfaceVariant
                            }

                            TextField {
                                id: addField
                                objectName: "partnerAddField"
                                visible: card.coEdit
                                Layout.fillWidth: true
                                Layout.topMargin: Theme.spacing2xs
                                placeholderText: "添加到这份清单"
                                font.pixelSize: Theme.fontBodySmall
                                leftPadding: 36
                                EnterKey.type: Qt.EnterKeyDone
                                // The field keeps the focus, so that the next item can be typed at once.
                                onAccepted: {
                                    if (section.lists.addItem(card.listId, text))
                                        clear();
                                }

                                MaterialIcon {
                                    anchors.left: parent.left
                                    anchors.leftMargin: Theme.spacingM
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "add"
                                    size: 18
                                    color: Theme.onSurfaceVariant
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The lists without a card yet.
    RowsToCome {
        width: section.width
        view: section.flickable
        list: cards
        spacing: cards.spacing
        taken: section.lists.count
        total: section.lists.available
        batch: 6
        onMoreWanted: section.lists.limit = section.lists.count + batch
    }
}
