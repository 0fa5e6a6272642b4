import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple
import Veyra.Partner

// The couple overview's summary of the couple milestone book: the heart, the book's shared name
// (a tap renames it for both partners), how many milestones it holds, the featured ones with their
// countdowns and how many the card leaves out. A tap anywhere else opens the book's page.
AbstractButton {
    id: card
    objectName: "anniversaryCard"

    readonly property alias controller: anniversary
    readonly property alias renameDialog: renameDialog

    signal bookRequested()

    implicitHeight: column.implicitHeight + 32
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: anniversary.title
    onClicked: card.bookRequested()

    AnniversaryCardController {
        id: anniversary
        store: Services.store
        sync: Services.sync
        prefs: Services.uiPrefs
    }

    background: Rectangle {
        radius: 20
        color: Theme.cardColor
        border.width: card.visualFocus ? 2 : 0
        border.color: Theme.primary
    }

    contentItem: Item {
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: Theme.spacingS

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS
                Rectangle {
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    radius: 8
                    color: Theme.primaryContainer
                    MaterialIcon {
                        anchors.centerIn: parent
                        name: "favorite"
                        size: 16
                        color: Theme.primary
                    }
                }
                AbstractButton {
                    id: titleButton
                    objectName: "anniversaryTitle"
                    Layout.fillWidth: true
                    // Whole pixels: the layout rounds the width down, which would cut a name that fits.
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    implicitWidth: titleRow.implicitWidth
                    implicitHeight: titleRow.implicitHeight
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: "重命名 " + anniversary.title
                    onClicked: renameDialog.openWith(anniversary.title)
                    contentItem: RowLayout {
                        id: titleRow
                        spacing: Theme.spacing2xs
                        PlainText {
                            objectName: "anniversaryTitleText"
                            Layout.fillWidth: true
                            text: anniversary.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontSubtitle
                            font.bold: true
                        }
                        MaterialIcon {
                            name: "edit"
                            size: 14
                            color: Theme.onSurfaceVariant
                        }
                    }
                    background: Rectangle {
                        radius: 6
                        color: "transparent"
                        border.color: titleButton.visualFocus ? Theme.primary : "transparent"
                    }
                }
                Item { Layout.fillWidth: true }
                PlainText {
                    objectName: "anniversaryCount"
                    text: anniversary.countText
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                }
                MaterialIcon {
                    name: "chevron_right"
                    size: 18
                    color: Theme.onSurfaceVariant
                }
            }

            Repeater {
                model: anniversary.lines
                delegate: Item {
                    id: line
                    objectName: "anniversaryLine"
                    required property string title
                    required property string dateLine
                    required property string number
                    required property string unit
                    required property color tint
                    required property string icon
                    required property bool fromPartner
                    required property bool unverified
                    required property bool plain
                    required property bool highlighted

                    Layout.fillWidth: true
                    implicitHeight: lineRow.implicitHeight + 8

                    Rectangle {
                        objectName: "highlightBar"
                        visible: line.highlighted
                        width: 3
                        height: parent.height
                        radius: 1.5
                        color: line.tint
                    }
                    RowLayout {
                        id: lineRow
                        x: line.highlighted ? 9 : 0
                        width: parent.width - x
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacingM
                        Rectangle {
                            Layout.preferredWidth: 30
                            Layout.preferredHeight: 30
                            radius: 8
                            color: Qt.rgba(line.tint.r, line.tint.g, line.tint.b, 0.14)
                            border.width: line.highlighted ? 1 : 0
                            border.color: Qt.rgba(line.tint.r, line.tint.g, line.tint.b, 0.55)
                            MaterialIcon {
                                anchors.centerIn: parent
                                name: line.icon
                                size: 16
                                color: line.tint
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            PlainText {
                                objectName: "lineTitle"
                                Layout.fillWidth: true
                                text: line.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: line.fromPartner ? Theme.onSurfaceVariant : Theme.onSurface
                                font.pixelSize: Theme.fontBody
                            }
                            PlainText {
                                objectName: "lineDate"
                                Layout.fillWidth: true
                                text: line.dateLine
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontCaption
                            }
                        }
                        TaBadge {
                            visible: line.unverified
                            unverified: true
                        }
                        PlainText {
                            objectName: "linePlain"
                            visible: line.plain
                            text: "纪念日"
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                        }
                        RowLayout {
                            visible: !line.plain
                            spacing: Theme.spacing3xs
                            PlainText {
                                objectName: "lineNumber"
                                Layout.alignment: Qt.AlignBaseline
                                text: line.number
                                color: line.tint
                                font.pixelSize: Theme.fontFigure
                                font.bold: true
                            }
                            PlainText {
                                objectName: "lineUnit"
                                Layout.alignment: Qt.AlignBaseline
                                visible: text.length > 0
                                text: line.unit
                                color: Theme.onSurfaceVariant
                                font.pixelSize: Theme.fontLabel
                            }
                        }
                    }
                }
            }

            PlainText {
                objectName: "anniversaryEmpty"
                visible: anniversary.lines.count === 0
                Layout.fillWidth: true
                text: "记录生日和重要日子"
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBodySmall
            }
            PlainText {
                objectName: "anniversaryMore"
                visible: text.length > 0
                Layout.fillWidth: true
                text: anniversary.moreText
                color: Theme.primary
                font.pixelSize: Theme.fontCaption
            }
        }
    }

    AppDialog {
        id: renameDialog
        objectName: "anniversaryRenameDialog"
        implicitWidth: 360
        defaultButton: saveButton

        function openWith(name) {
            nameField.text = name;
            open();
        }

        onOpened: nameField.forceActiveFocus()
        onFinished: result => {
            if (typeof result === "string")
                anniversary.rename(result);
        }

        contentItem: ColumnLayout {
            spacing: 0
            PlainText {
                Layout.margins: Theme.spacing4xl
                Layout.bottomMargin: Theme.spacingL
                text: "纪念日名称"
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
            }
            TextField {
                id: nameField
                objectName: "anniversaryNameField"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                placeholderText: "如：纪念日、我们的日子"
                maximumLength: 20
                color: Theme.onSurface
                placeholderTextColor: Theme.onSurfaceVariant
                onAccepted: renameDialog.done(text.trim())
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.margins: Theme.spacing4xl
                Layout.topMargin: Theme.spacing2xl
                spacing: Theme.spacingS
                DialogButton {
                    objectName: "anniversaryRenameCancel"
                    text: "取消"
                    textColor: Theme.primary
                    onClicked: renameDialog.done(undefined)
                }
                DialogButton {
                    id: saveButton
                    objectName: "anniversaryRenameSave"
                    text: "保存"
                    fillColor: Theme.primary
                    textColor: Theme.onPrimary
                    onClicked: renameDialog.done(nameField.text.trim())
                }
            }
        }
    }
}
