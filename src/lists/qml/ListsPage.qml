import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// The lists tab: one list or all of them, with the list chips above the content on narrow
// windows and the all-lists column beside the chosen list on wide ones; the trash in the app bar
// and quick add on the floating button. Lists and items change only through the store.
Item {
    id: page

    readonly property alias controller: lists
    readonly property alias partnerLists: partnerModel
    // The layout follows the whole window's width class, not the page's own width.
    property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool wide: Breakpoints.isExpanded(windowWidth)
    // The list detail shown now, if any.
    readonly property ListDetail detail: wide ? wideStack.currentItem as ListDetail
                                              : narrowStack.currentItem as ListDetail
    readonly property AllListsView allLists: wide ? wideAll.item as AllListsView
                                                    : narrowStack.currentItem as AllListsView

    objectName: "listsPage"

    // Each returns the open sheet or dialog.
    function showQuickAdd() {
        if (lists.selectedListId !== "" && !lists.selectedExists)
            lists.selectedListId = "";
        return _open("QuickAddSheet.qml", {initialListId: quickAdd.openingTargetId(Services.store, lists.selectedListId)});
    }
    function showTrash() { return _open("ListTrashSheet.qml", {}); }
    function showTemplates() { return _open("TemplateLibrarySheet.qml", {}); }

    function showNewListDialog() {
        const bound = lists.coupleBound;
        return Sheets.showEntitySheet(page, {
            title: "新建清单",
            hint: "清单名称，比如「想读的书」",
            confirmLabel: "创建",
            suggestions: lists.suggestions,
            showShared: bound,
            initialShared: bound,
            initialCoEdit: false,
            colors: lists.palette,
            exists: name => lists.nameTaken(name),
            onSubmit: (name, color, time, shared, coEdit) => lists.createList(name, color, shared, coEdit)
        });
    }

    function showEditListDialog(listId) {
        const info = lists.listInfo(listId);
        if (info.name === undefined) // qmllint disable type
            return null;
        return Sheets.showEntitySheet(page, {
            title: "编辑清单",
            hint: "清单名称",
            confirmLabel: "保存",
            initialName: info.name,
            initialColor: info.color,
            showShared: lists.coupleBound,
            initialShared: info.shared,
            initialCoEdit: info.coEdit,
            colors: lists.palette,
            exists: name => lists.nameTakenByOther(listId, name),
            onSubmit: (name, color, time, shared, coEdit) => lists.saveList(listId, name, color, shared, coEdit)
        });
    }

    function confirmDeleteList(listId) {
        if (!lists.mayDelete(listId))
            return null;
        deleteDialog.listId = listId;
        deleteDialog.title = lists.deleteTitle(listId);
        deleteDialog.text = lists.deleteText(listId);
        deleteDialog.open();
        return deleteDialog;
    }

    function _open(file, properties) {
        return Sheets.openPopup(Overlay.overlay, Qt.resolvedUrl(file), properties);
    }

    // The back action of the narrow layout returns to all lists first.
    function handleBack() {
        return !wide && lists.back();
    }

    // The mouse's back button and Escape are the desktop's back action; an open sheet or dialog
    // takes Escape first.
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: page.handleBack()
    }
    Shortcut {
        sequence: "Esc"
        enabled: page.visible && !page.wide && page.detail !== null
        onActivated: page.handleBack()
    }

    ListsPageController {
        id: lists
        store: Services.store
        sync: Services.sync
    }
    // Its sections take the cards a batch at a time.
    PartnerListsModel {
        id: partnerModel
        store: Services.store
        sync: Services.sync
        limit: 0
    }
    ListSummaryModel {
        id: chips
        store: Services.store
        kind: ListSummaryModel.Chips
    }
    // For the list the quick-add sheet opens on.
    QuickAddForm { id: quickAdd }

    ListActionsPill {
        id: chipPill
        onEditRequested: listId => page.showEditListDialog(listId)
        onDeleteRequested: listId => page.confirmDeleteList(listId)
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteListDialog"
        property string listId
        confirmText: "删除"
        destructive: true
        onFinished: result => {
            if (Dialogs.consents(result))
                lists.deleteList(listId);
        }
    }

    Component {
        id: detailComponent
        ListDetail {
            controller: lists
            showDone: lists.showDone
            onToggleDoneRequested: lists.showDone = !lists.showDone
            onDeleteRequested: page.confirmDeleteList(listId)
            onBackRequested: lists.showAll()
            onEditRequested: page.showEditListDialog(listId)
        }
    }
    Component {
        id: narrowAllComponent
        AllListsView {
            partnerLists: partnerModel
            selectedId: lists.selectedListId
            onOpenRequested: listId => lists.select(listId)
            onEditRequested: listId => page.showEditListDialog(listId)
            onDeleteRequested: listId => page.confirmDeleteList(listId)
        }
    }
    Component {
        id: emptyComponent
        ListsEmptyPage {
            partnerLists: partnerModel
            onCreateRequested: page.showNewListDialog()
        }
    }
    Component {
        id: placeholderComponent
        Item {
            objectName: "detailPlaceholder"
            EmptyState {
                anchors.centerIn: parent
                width: parent.width
                icon: "checklist"
                title: "从左侧选择一个清单"
                subtitle: "点清单查看条目；右键可编辑或删除"
            }
        }
    }

    // The app bar: the title and the trash.
    Rectangle {
        id: appBar
        width: parent.width
        height: 64
        color: Theme.appBarBackground

        PlainText {
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing2xl
            anchors.verticalCenter: parent.verticalCenter
            text: "清单"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleLarge
            font.bold: true
        }
        ToolButton {
            id: trashButton
            objectName: "openTrash"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingS
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.text: lists.trashTooltip
            ToolTip.visible: hovered
            Accessible.name: ToolTip.text
            contentItem: MaterialIcon {
                name: lists.trashCount > 0 ? "restore_from_trash" : "delete_outline"
                size: 22
                color: Theme.onSurfaceVariant
            }
            onClicked: page.showTrash()

            Rectangle {
                objectName: "trashBadge"
                visible: lists.trashCount >= 1
                x: parent.width - width - 4
                y: 4
                width: Math.max(16, badgeText.implicitWidth + 8)
                height: 16
                radius: 8
                color: Theme.error
                PlainText {
                    id: badgeText
                    objectName: "trashBadgeText"
                    anchors.centerIn: parent
                    text: lists.trashCount
                    color: Theme.onError
                    font.pixelSize: Theme.fontMicro
                    font.bold: true
                }
            }
        }
    }

    // Narrow: the line, the chips and one view at a time.
    ResponsiveContent {
        id: narrow
        visible: !page.wide
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxWidth: 820

        ColumnLayout {
            spacing: Theme.spacing2xs

            PlainText {
                Layout.leftMargin: Theme.spacing2xl
                text: "想长久做的事，和日/周计划分开记录"
                font.pixelSize: Theme.fontCaption
                color: Theme.onSurfaceVariant
            }
            // A chip for every list: made only while the narrow layout shows them.
            Loader {
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                active: !page.wide
                sourceComponent: Flickable {
                    id: chipRow
                    objectName: "listChips"
                    contentWidth: chipLine.implicitWidth
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    // A wheel turned over the row scrolls it sideways.
                    WheelHandler {
                        acceptedDevices: PointerDevice.Mouse
                        onWheel: event => {
                            const widest = Math.max(0, chipRow.contentWidth - chipRow.width);
                            chipRow.contentX = Math.max(0, Math.min(widest, chipRow.contentX - event.angleDelta.y));
                        }
                    }

                    Row {
                        id: chipLine
                        height: 44
                        leftPadding: Theme.spacing2xl
                        rightPadding: Theme.spacing2xl
                        spacing: Theme.spacingS

                        ListChip {
                            objectName: "chipAll"
                            anchors.verticalCenter: parent.verticalCenter
                            text: "全部"
                            selected: lists.selectedListId === ""
                            onClicked: lists.showAll()
                        }
                        Repeater {
                            model: chips
                            delegate: ListChip {
                                id: listChip
                                required property string listId
                                required property string chipLabel
                                required property color listColor
                                objectName: "chip-" + listId
                                anchors.verticalCenter: parent.verticalCenter
                                text: chipLabel
                                dotColor: listColor
                                selected: lists.selectedListId === listId
                                offersActions: true
                                onClicked: lists.select(listId)
                                onActionsRequested: at => chipPill.showFor(listChip, at, listId)
                                onDeleteRequested: page.confirmDeleteList(listId)
                            }
                        }
                        ListChip {
                            objectName: "chipNewList"
                            anchors.verticalCenter: parent.verticalCenter
                            text: "新建清单"
                            iconName: "add"
                            onClicked: page.showNewListDialog()
                        }
                        ListChip {
                            objectName: "chipTemplates"
                            anchors.verticalCenter: parent.verticalCenter
                            text: "灵感库"
                            iconName: "lightbulb"
                            onClicked: page.showTemplates()
                        }
                    }
                }
            }
            FadeStack {
                id: narrowStack
                objectName: "narrowStack"
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: !page.wide
                key: lists.contentKey
                pick: key => key === "lists-empty" ? [emptyComponent, {}]
                           : key === "lists-all" ? [narrowAllComponent, {}]
                           : [detailComponent, {listId: lists.selectedListId}]
            }
        }
    }

    // Wide: all lists on the left, the chosen one on the right.
    Item {
        visible: page.wide
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        // Creating a list and the template library head the all-lists column.
        Row {
            id: wideActions
            objectName: "wideListActions"
            width: 340
            height: 44
            leftPadding: Theme.spacing2xl
            rightPadding: Theme.spacing2xl
            spacing: Theme.spacingS
            ListChip {
                objectName: "wideNewList"
                anchors.verticalCenter: parent.verticalCenter
                text: "新建清单"
                iconName: "add"
                onClicked: page.showNewListDialog()
            }
            ListChip {
                objectName: "wideTemplates"
                anchors.verticalCenter: parent.verticalCenter
                text: "灵感库"
                iconName: "lightbulb"
                onClicked: page.showTemplates()
            }
        }
        // Made only while wide: the narrow layout has its own all-lists view.
        Loader {
            id: wideAll
            anchors.top: wideActions.bottom
            width: 340
            height: parent.height - wideActions.height
            active: page.wide
            sourceComponent: AllListsView {
                objectName: "wideAllLists"
                kind: ListSummaryModel.EveryList
                partnerLists: partnerModel
                selectedId: lists.selectedListId
                onOpenRequested: listId => lists.select(listId)
                onEditRequested: listId => page.showEditListDialog(listId)
                onDeleteRequested: listId => page.confirmDeleteList(listId)
            }
        }
        Rectangle {
            id: paneDivider
            anchors.left: wideAll.right
            width: 1
            height: parent.height
            color: Theme.outlineVariant
        }
        FadeStack {
            id: wideStack
            objectName: "wideStack"
            anchors.left: paneDivider.right
            anchors.right: parent.right
            height: parent.height
            active: page.wide
            key: lists.selectedExists ? "lists-" + lists.selectedListId : "placeholder"
            pick: key => key === "placeholder" ? [placeholderComponent, {}]
                                               : [detailComponent, {listId: lists.selectedListId}]
        }
    }

    AddButton {
        objectName: "openQuickAdd"
        label: "快速添加"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacing2xl
        onClicked: page.showQuickAdd()
    }
}
