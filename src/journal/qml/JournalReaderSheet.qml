import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Partner

// The entries of one date for reading, one per tab. The user's own entries offer "编辑" and
// "删除" when the opener gives them; the partner's are read-only. It shows what it was given when
// it opened: later changes are not followed.
AppSheet {
    id: sheet

    // {key, id, date, title, text, mood, weather, partner, unverified, tabLabel, ownerLine, note} per entry.
    property var pages: []
    property int startIndex: 0
    property bool canEdit: false
    property bool canDelete: false

    signal editRequested(var page)
    signal deleteRequested(var page)

    readonly property int shownIndex: Math.max(0, Math.min(startIndex, pages.length - 1))

    // The view of the entry at that position.
    function pageAt(index) {
        return pageRepeater.itemAt(index);
    }

    function _finish(signalToSend, page) {
        done(undefined);
        signalToSend(page);
    }

    objectName: "journalReader"
    scrollControlled: true
    implicitWidth: 640
    implicitHeight: windowHeight * 0.75

    contentItem: ColumnLayout {
        spacing: 0

        TabBar {
            id: tabs
            objectName: "readerTabs"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing2xl
            Layout.rightMargin: Theme.spacing2xl
            visible: sheet.pages.length > 1
            currentIndex: sheet.shownIndex
            background: null
            Material.accent: Theme.primary
            Repeater {
                model: sheet.pages
                delegate: TabButton {
                    required property var modelData
                    required property int index
                    objectName: "readerTab_" + index
                    width: implicitWidth
                    contentItem: PlainText {
                        text: modelData.tabLabel
                        color: tabs.currentIndex === index ? Theme.primary : Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontBody
                        font.bold: tabs.currentIndex === index
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            Repeater {
                id: pageRepeater
                model: sheet.pages
                delegate: Flickable {
                    id: pageView
                    required property var modelData
                    required property int index
                    objectName: "readerPage_" + index
                    contentHeight: column.implicitHeight + 32
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: AppScrollBar {}

                    ColumnLayout {
                        id: column
                        x: 24
                        y: 16
                        width: pageView.width - 48
                        spacing: Theme.spacingXl

                        RowLayout {
                            spacing: Theme.spacingM
                            MoodBadge {
                                mood: pageView.modelData.mood
                                iconSize: 18
                                size: 34
                            }
                            TaBadge {
                                visible: pageView.modelData.unverified
                                unverified: true
                            }
                            PlainText {
                                objectName: "readerOwner"
                                Layout.fillWidth: true
                                text: pageView.modelData.ownerLine
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontBodySmall
                                elide: Text.ElideRight
                            }
                        }
                        PlainText {
                            objectName: "readerTitle"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: pageView.modelData.title
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontTitleLarge
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        RowLayout {
                            visible: pageView.modelData.weather !== ""
                            spacing: Theme.spacingXs
                            MaterialIcon {
                                name: "cloud_queue"
                                size: 16
                                color: Theme.onSurfaceVariant
                            }
                            PlainText {
                                text: pageView.modelData.weather
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontBodySmall
                            }
                        }
                        TextEdit {
                            id: readerText
                            objectName: "readerText"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: pageView.modelData.text
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            color: Theme.onSurface
                            selectionColor: Theme.primaryContainer
                            selectedTextColor: Theme.onPrimaryContainer
                            font.pixelSize: Theme.fontBodyLarge

                            TextLineHeight {
                                document: readerText.textDocument
                                pixels: Math.round(readerText.font.pixelSize * 1.7)
                            }
                        }
                        RowLayout {
                            readonly property bool own: !pageView.modelData.partner
                            Layout.fillWidth: true
                            visible: own && (sheet.canEdit || sheet.canDelete)
                            spacing: Theme.spacingL
                            JournalButton {
                                objectName: "readerEdit"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                visible: sheet.canEdit
                                text: "编辑"
                                iconName: "edit"
                                onClicked: sheet._finish(sheet.editRequested, pageView.modelData)
                            }
                            JournalButton {
                                objectName: "readerDelete"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                visible: sheet.canDelete
                                text: "删除"
                                iconName: "delete"
                                textColor: Theme.error
                                onClicked: sheet._finish(sheet.deleteRequested, pageView.modelData)
                            }
                        }
                        PlainText {
                            objectName: "readerNote"
                            Layout.fillWidth: true
                            Layout.topMargin: Theme.spacingS
                            text: pageView.modelData.note
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
