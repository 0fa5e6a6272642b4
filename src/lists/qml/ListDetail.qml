import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// One list: a header with its actions, the progress card with the add field, the undone rows in
// manual order and the done part, which folds away. The page holds whether the done part shows.
Flickable {
    id: detail

    required property string listId
    required property ListsPageController controller
    property bool showDone: false
    readonly property alias undoneRows: undoneRows
    readonly property alias doneRows: doneRows

    // Each part holds no row as the detail opens, which then costs its header alone; its rows
    // come a few at a time, each batch in an event of its own, as long as their end is near the
    // screen.
    property int _undoneLimit: 0
    property int _doneLimit: 0
    readonly property int _rowBatch: 4

    signal toggleDoneRequested()
    signal deleteRequested()
    signal backRequested()
    signal editRequested()

    objectName: "listDetail"
    contentWidth: width
    contentHeight: column.implicitHeight + 96
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    onMovementStarted: SwipeRowScope.closeAll()
    ScrollBar.vertical: AppScrollBar {}

    ListItemsModel {
        id: done
        store: Services.store
        listId: detail.listId
        part: ListItemsModel.Done
        // Folded away, the done part holds no rows.
        limit: detail.showDone ? detail._doneLimit : 0
    }

    ColumnLayout {
        id: column
        width: detail.width - 32
        x: 16
        y: 8
        spacing: Theme.spacingL

        // The list's header row: a toast stays below it, so that the way back stays free.
        RowLayout {
            id: nameRow
            Layout.fillWidth: true
            spacing: Theme.spacing2xs
            Component.onCompleted: TopToast.keepFree(nameRow)

            // The list's name leads back to all lists.
            AbstractButton {
                objectName: "detailBack"
                Layout.fillWidth: true
                implicitHeight: 44
                onClicked: detail.backRequested()
                contentItem: RowLayout {
                    spacing: Theme.spacingS
                    Rectangle {
                        width: 12
                        height: 12
                        radius: 6
                        color: done.listColor
                    }
                    PlainText {
                        objectName: "detailName"
                        Layout.fillWidth: true
                        text: done.listName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.fontTitleSmall
                        font.bold: true
                        color: Theme.onSurface
                    }
                    MaterialIcon {
                        name: "expand_more"
                        size: 20
                        color: Theme.onSurfaceVariant
                    }
                }
            }
            SharedToggleButton {
                listId: detail.listId
                mode: done.shareMode
                controller: detail.controller
            }
            ToolButton {
                objectName: "editList"
                ToolTip.text: "编辑清单"
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "edit"; size: 20; color: Theme.onSurfaceVariant }
                onClicked: detail.editRequested()
            }
            ToolButton {
                objectName: "deleteList"
                visible: detail.listId !== "unfiled"
                ToolTip.text: "删除清单"
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "delete_outline"; size: 20; color: Theme.onSurfaceVariant }
                onClicked: detail.deleteRequested()
            }
        }

        // Progress, with the field that adds to the list.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: progressColumn.implicitHeight + 32
            radius: 16
            color: Theme.cardColor

            ColumnLayout {
                id: progressColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: Theme.spacingM

                InlineAddField {
                    Layout.fillWidth: true
                    listId: detail.listId
                }
                RowLayout {
                    Layout.fillWidth: true
                    PlainText {
                        objectName: "progressText"
                        Layout.fillWidth: true
                        text: done.progressText
                        font.pixelSize: Theme.fontCaption
                        color: Theme.onSurfaceVariant
                    }
                    PlainText {
                        objectName: "progressPercent"
                        text: done.percentText
                        font.pixelSize: Theme.fontCaption
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                }
                M3EWavyProgress {
                    Layout.fillWidth: true
                    implicitHeight: 8
                    value: done.progress
                }
            }
        }

        Rectangle {
            objectName: "detailEmpty"
            visible: done.totalCount === 0
            Layout.fillWidth: true
            implicitHeight: 180
            radius: 16
            color: Theme.cardColor

            // Made only while the list is empty: a list with items never shows it.
            Loader {
                anchors.fill: parent
                active: parent.visible
                sourceComponent: EmptyState {
                    icon: "check_circle_outline"
                    title: "还没有条目"
                    subtitle: "输入后回车添加"
                }
            }
        }

        Rectangle {
            visible: undoneRows.count > 0
            Layout.fillWidth: true
            implicitHeight: undoneRows.height
            radius: 16
            color: Theme.cardColor

            UndoneItemRows {
                id: undoneRows
                width: parent.width
                listId: detail.listId
                scope: "detail"
                limit: detail._undoneLimit
            }
        }

        // The undone items without a row yet.
        RowsToCome {
            id: undoneToCome
            Layout.fillWidth: true
            view: detail
            list: undoneRows
            taken: undoneRows.count
            made: undoneRows.made
            total: undoneRows.items.available
            batch: detail._rowBatch
            onMoreWanted: detail._undoneLimit = undoneRows.count + batch
        }

        AbstractButton {
            objectName: "toggleDone"
            visible: done.available > 0
            Layout.fillWidth: true
            implicitHeight: 36
            onClicked: detail.toggleDoneRequested()
            contentItem: RowLayout {
                spacing: Theme.spacingXs
                MaterialIcon {
                    name: detail.showDone ? "expand_less" : "expand_more"
                    size: 18
                    color: Theme.onSurfaceVariant
                }
                PlainText {
                    objectName: "doneHeader"
                    Layout.fillWidth: true
                    text: "已完成 " + done.available
                    font.pixelSize: Theme.fontBodySmall
                    color: Theme.onSurfaceVariant
                }
            }
        }

        Rectangle {
            visible: detail.showDone && done.available > 0
            Layout.fillWidth: true
            implicitHeight: doneColumn.implicitHeight
            radius: 16
            color: Theme.cardColor

            Column {
                id: doneColumn
                width: parent.width

                Repeater {
                    id: doneRows
                    objectName: "doneRows"
                    model: done
                    delegate: ItemRow {
                        id: doneRow
                        required note
                        required date
                        required attachmentCount
                        required property int index
                        width: doneColumn.width
                        listId: detail.listId
                        inDoneSection: true

                        Rectangle {
                            visible: doneRow.index > 0
                            x: 64
                            width: parent.width - 64
                            height: 1
                            color: Theme.outlineVariant
                        }
                    }
                }
            }
        }

        // The done items without a row yet.
        RowsToCome {
            id: doneToCome
            Layout.fillWidth: true
            view: detail
            list: doneColumn
            taken: doneRows.count
            total: detail.showDone ? done.available : 0
            batch: detail._rowBatch
            onMoreWanted: detail._doneLimit = doneRows.count + batch
        }
    }
}
