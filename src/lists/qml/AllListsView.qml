import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// Everything still to do: one card per list with its undone items, "未分类" first (also while
// all its items are done), the partner's shared lists last. A card's header opens its list; a
// long press or a right click on it offers to edit or delete the list, at the pointer. From the
// keyboard, Tab reaches the header, Space and Enter open the list, the menu key or Shift+F10
// offers the same (in the header's middle) and Delete asks to delete the list.
ListView {
    id: view

    property string selectedId
    // ListSummaryModel.EveryList where no chips offer the lists: a card for every list, also one
    // with nothing undone.
    property alias kind: groups.kind
    required property PartnerListsModel partnerLists
    readonly property alias groups: groups

    signal openRequested(string listId)
    signal editRequested(string listId)
    signal deleteRequested(string listId)

    ListActionsPill {
        id: listPill
        onEditRequested: listId => view.editRequested(listId)
        onDeleteRequested: listId => view.deleteRequested(listId)
    }

    objectName: "allLists"
    // Only the cards on screen and near it are made: a card holds every undone item of its list.
    model: ListSummaryModel {
        id: groups
        store: Services.store
        kind: ListSummaryModel.Groups
    }
    topMargin: Theme.spacingS
    bottomMargin: 96
    spacing: Theme.spacingL
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    onMovementStarted: SwipeRowScope.closeAll()
    ScrollBar.vertical: AppScrollBar {}

    header: Column {
        x: 16
        width: view.width - 32
        spacing: Theme.spacingL

        Item {
            visible: allDone.visible
            width: parent.width
            height: 36
        }
        Rectangle {
            id: allDone
            objectName: "allDone"
            visible: groups.count === 0 && view.partnerLists.available === 0
            width: parent.width
            height: 240
            radius: 16
            color: Theme.cardColor

            EmptyState {
                anchors.fill: parent
                icon: "celebration"
                title: "全部完成"
                subtitle: "没有待办条目"
            }
        }
    }

    delegate: Rectangle {
        id: card
        required property string listId
        required property string name
        required property color listColor
        required property bool unfiled
        required property string countText
        objectName: "group-" + listId
        x: 16
        width: view.width - 32
        // A long list's card holds rows for its first items and takes more as their end comes near.
        property int _limit: rowsToCome.batch
        implicitHeight: cardHeader.height + rows.height + rowsToCome.height
        radius: 16
        color: Theme.cardColor

        Rectangle {
            objectName: "selectedTint"
            anchors.fill: parent
            radius: parent.radius
            visible: card.listId === view.selectedId
            color: Theme.secondaryContainer
            opacity: 0.5
        }

        AbstractButton {
            id: cardHeader
            objectName: "groupHeader"
            width: parent.width
            implicitHeight: 48
            onClicked: view.openRequested(card.listId)
            // "未分类" is no list of the user's own: nothing to edit or delete.
            onPressAndHold: if (!card.unfiled) listPill.showFor(cardHeader, Qt.point(pressX, pressY), card.listId)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Keys.onDeletePressed: if (!card.unfiled) view.deleteRequested(card.listId)
            Keys.onPressed: event => {
                if (card.unfiled || !RowKeys.opensMenu(event))
                    return;
                event.accepted = true;
                listPill.showFor(cardHeader, Qt.point(width / 2, height / 2), card.listId);
            }
            FocusRing {}
            TapHandler {
                objectName: "groupRightClick"
                enabled: !card.unfiled
                acceptedButtons: Qt.RightButton
                onTapped: eventPoint => listPill.showFor(cardHeader, eventPoint.position, card.listId)
            }
            contentItem: RowLayout {
                spacing: Theme.spacingS
                Item { implicitWidth: 8 }
                Rectangle {
                    width: 10
                    height: 10
                    radius: 5
                    color: card.unfiled ? Theme.onSurfaceVariant : card.listColor
                }
                PlainText {
                    objectName: "groupName"
                    Layout.fillWidth: true
                    // Whole pixels: the layout rounds the width down, which would cut a name that fits.
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontBodyLarge
                    font.weight: Font.DemiBold
                    color: Theme.onSurface
                }
                PlainText {
                    objectName: "groupCount"
                    text: card.countText
                    font.pixelSize: card.unfiled ? Theme.fontLabel : Theme.fontCaption
                    color: Theme.onSurfaceVariant
                }
                Item { Layout.fillWidth: true }
                MaterialIcon {
                    name: "chevron_right"
                    size: 20
                    color: Theme.onSurfaceVariant
                }
                Item { implicitWidth: 4 }
            }
        }
        UndoneItemRows {
            id: rows
            y: cardHeader.height
            width: parent.width
            listId: card.listId
            scope: "all"
            limit: card._limit
        }
        RowsToCome {
            id: rowsToCome
            y: rows.y + rows.height
            width: parent.width
            view: card.ListView.view
            list: rows
            taken: rows.count
            made: rows.made
            total: rows.items.available
            onMoreWanted: card._limit = rows.count + batch
        }
    }

    // After the own cards, at their distance.
    footer: Item {
        width: view.width
        height: partner.visible ? partner.y + partner.height : 0

        PartnerListsSection {
            id: partner
            x: 16
            y: groups.count > 0 ? 12 : 0
            visible: view.partnerLists.available > 0
            width: parent.width - 32
            lists: view.partnerLists
            flickable: view
        }
    }
}
