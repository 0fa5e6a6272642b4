import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// The six ready-made lists; "套用" creates one with all its items and closes the sheet. A template
// whose name a list already has leaves the sheet open and says nothing.
AppSheet {
    id: sheet

    readonly property alias library: library

    scrollControlled: true
    implicitWidth: 560
    height: windowHeight * 0.72

    ListTemplateLibrary {
        id: library
        store: Services.store
    }

    contentItem: Pane {
        padding: Theme.spacing4xl
        topPadding: Theme.spacingS
        background: null

        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacing2xs

            PlainText {
                text: "灵感清单库"
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
                color: Theme.onSurface
            }
            PlainText {
                Layout.bottomMargin: Theme.spacingS
                text: "挑一个模板就能开始"
                font.pixelSize: Theme.fontBodySmall
                color: Theme.onSurfaceVariant
            }
            ListView {
                id: cards
                objectName: "templateList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: Theme.spacingM
                boundsBehavior: Flickable.StopAtBounds
                model: library.templates
                ScrollBar.vertical: AppScrollBar {}
                delegate: Rectangle {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "template" + index
                    // Clear of the scroll bar, which would lie over "套用".
                    width: cards.width - cards.ScrollBar.vertical.width
                    height: 72
                    radius: 16
                    color: Theme.surfaceContainerHigh

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.spacing2xl
                        anchors.rightMargin: Theme.spacingL
                        spacing: Theme.spacingL
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacing3xs
                            PlainText {
                                Layout.fillWidth: true
                                text: card.modelData.title
                                elide: Text.ElideRight
                                font.pixelSize: Theme.fontBodyLarge
                                font.weight: Font.DemiBold
                                color: Theme.onSurface
                            }
                            PlainText {
                                objectName: "templateSubtitle"
                                Layout.fillWidth: true
                                text: card.modelData.subtitle
                                elide: Text.ElideRight
                                font.pixelSize: Theme.fontCaption
                                color: Theme.onSurfaceVariant
                            }
                        }
                        Button {
                            objectName: "applyTemplate"
                            text: "套用"
                            Material.background: Theme.secondaryContainer
                            Material.foreground: Theme.onSecondaryContainer
                            onClicked: {
                                if (library.apply(card.index))
                                    sheet.done(true);
                            }
                        }
                    }
                }
            }
        }
    }
}
