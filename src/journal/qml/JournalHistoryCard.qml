import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Partner

// "全部日记": the user's entries and the partner's shared ones, newest first under month headings,
// with a search over titles, texts and dates. A tap opens the reader on every listed entry of
// that date; a long press on one of the user's own rows offers edit and delete.
Rectangle {
    id: card

    // The journal key open in the editor; its row reads "正在看".
    property string openKey
    // The list scrolls inside the card beyond this height.
    property real maxListHeight: 560
    readonly property alias model: history

    // The reader over `pages` from `index`; `partner` when a partner's row was tapped.
    signal readerRequested(var pages, int index, bool partner)
    // A row's entry, as the reader pages describe it ({key, id, date, ...}).
    signal editRequested(var page)
    signal deleteRequested(var page)
    signal trashRequested()

    function _pageOf(row) {
        const reader = history.readerFor(row);
        return reader.pages[reader.index]; // qmllint disable type
    }

    objectName: "journalHistoryCard"
    implicitHeight: column.implicitHeight + 32
    radius: 20
    color: Theme.surfaceContainerLow

    JournalHistoryModel {
        id: history
        store: Services.store
        sync: Services.sync
        openKey: card.openKey
        query: searchField.text
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacing2xl
        spacing: Theme.spacingM

        RowLayout {
            Layout.fillWidth: true
            PlainText {
                Layout.fillWidth: true
                text: "全部日记"
                color: Theme.onSurface
                font.pixelSize: Theme.fontSubtitle
                font.bold: true
            }
            ToolButton {
                objectName: "journalTrashButton"
                Accessible.name: "最近删除"
                ToolTip.text: "最近删除"
                ToolTip.visible: hovered
                contentItem: MaterialIcon {
                    name: "delete"
                    size: 22
                    color: history.trashFilled ? Theme.primary : Theme.onSurfaceVariant
                    opacity: history.trashFilled ? 1 : 0.6
                }
                onClicked: card.trashRequested()
            }
        }

        TextField {
            id: searchField
            objectName: "journalSearchField"
            Layout.fillWidth: true
            placeholderText: "搜索日记内容或日期（如 2026-09）"
            color: Theme.onSurface
            placeholderTextColor: Theme.onSurfaceVariant
            leftPadding: 40
            rightPadding: clearButton.visible ? 44 : 12
            selectByMouse: true
            Keys.onEscapePressed: event => {
                if (text === "") {
                    event.accepted = false;
                    return;
                }
                clear();
            }

            MaterialIcon {
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingM
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: Theme.onSurfaceVariant
            }
            ToolButton {
                id: clearButton
                objectName: "journalSearchClear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: searchField.text !== ""
                Accessible.name: "清除"
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "close"; size: 18; color: Theme.onSurfaceVariant }
                onClicked: searchField.clear()
            }
        }

        PlainText {
            objectName: "journalHistoryEmpty"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingL
            Layout.bottomMargin: Theme.spacingL
            visible: history.count === 0 && !history.searching
            text: history.emptyText
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontBody
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ListView {
            id: rows
            objectName: "journalHistoryList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, card.maxListHeight)
            visible: history.count > 0
            interactive: contentHeight > height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: history
            ScrollBar.vertical: AppScrollBar {}

            section.property: "month"
            section.delegate: PlainText {
                required property string section
                width: rows.width
                topPadding: Theme.spacingM
                bottomPadding: Theme.spacing2xs
                text: section
                color: Theme.primary
                font.pixelSize: Theme.fontBodySmall
                font.bold: true
            }

            delegate: AbstractButton {
                id: row
                required property int index
                required property string key
                required property string dayTitle
                required property string subtitle
                required property string mood
                required property bool partner
                required property bool shared
                required property bool viewing
                required property bool unverified

                objectName: "historyRow_" + index
                width: rows.width
                implicitHeight: 60
                focusPolicy: Qt.StrongFocus
                Accessible.name: dayTitle
                Keys.onReturnPressed: clicked()
                Keys.onPressed: event => {
                    if (RowKeys.opensMenu(event)) {
                        event.accepted = true;
                        showActions(Qt.point(width / 2, height / 2));
                    }
                }

                // The entry's own actions, where the pointer is; none for the partner's entries.
                function showActions(point) {
                    if (partner)
                        return;
                    history.touch();
                    const page = card._pageOf(index);
                    actions.show(row, point, [
                        {icon: "edit", label: "编辑", onTap: () => card.editRequested(page)},
                        {icon: "delete", label: "删除", color: Theme.error, onTap: () => card.deleteRequested(page)}
                    ]);
                }

                onClicked: {
                    history.touch();
                    const reader = history.readerFor(index);
                    card.readerRequested(reader.pages, reader.index, partner);
                }
                onPressAndHold: showActions(Qt.point(pressX, pressY))
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: eventPoint => row.showActions(eventPoint.position)
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingL
                    Item {
                        implicitWidth: 30
                        implicitHeight: 30
                        MoodBadge {
                            anchors.fill: parent
                            mood: row.mood
                            iconSize: 16
                            size: 30
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: row.mood === ""
                            radius: 15
                            color: Theme.surfaceContainer
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText {
                            Layout.fillWidth: true
                            text: row.dayTitle
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontBody
                            elide: Text.ElideRight
                        }
                        PlainText {
                            objectName: "historySubtitle"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: row.subtitle
                            maximumLineCount: 1
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                            elide: Text.ElideRight
                        }
                    }
                    PlainText {
                        objectName: "historyViewing"
                        visible: row.viewing
                        text: "正在看"
                        color: Theme.primary
                        font.pixelSize: Theme.fontCaption
                    }
                    TaBadge {
                        visible: row.unverified
                        unverified: true
                    }
                    MaterialIcon {
                        objectName: "historyShared"
                        visible: !row.viewing && (row.partner || row.shared)
                        name: "visibility"
                        size: 18
                        color: Theme.onSurfaceVariant
                    }
                }
                background: Rectangle {
                    radius: 12
                    color: row.hovered ? Theme.surfaceContainerHigh : "transparent"
                    border.width: row.visualFocus ? 2 : 0
                    border.color: Theme.primary
                }
            }
        }
    }

    ActionsPill {
        id: actions
        objectName: "historyActions"
    }
}
