import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// "自定义背景": choose the picture drawn behind every screen, switch it on or off, set how much of
// the page colour shows through it, or go back to the default background.
AppSheet {
    id: sheet

    readonly property alias controller: background

    objectName: "backgroundSheet"
    scrollControlled: true
    implicitWidth: 520

    onOpened: pickButton.forceActiveFocus()

    BackgroundController {
        id: background
        prefs: Services.uiPrefs
        store: Services.store
        onToastRequested: text => TopToast.show(text)
    }

    component Muted: PlainText {
        Layout.fillWidth: true
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontCaption
        lineHeight: Theme.lineHeightNormal
        wrapMode: Text.Wrap
    }

    contentItem: ScrollView {
        id: scroller
        contentWidth: availableWidth
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.spacing4xl
                Layout.topMargin: sheet.bottomSheet ? Theme.spacing3xs : Theme.spacing4xl
                spacing: Theme.spacingS

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingL
                    PlainText {
                        objectName: "backgroundTitle"
                        Layout.fillWidth: true
                        text: "自定义背景"
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontTitleSmall
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Switch {
                        objectName: "backgroundSwitch"
                        checked: background.shown
                        enabled: background.present
                        Accessible.name: "显示背景图"
                        onToggled: background.setShown(checked)
                    }
                }
                Muted {
                    objectName: "backgroundSubtitle"
                    text: background.subtitle
                }
                ProfileButton {
                    id: pickButton
                    objectName: "backgroundPickButton"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingS
                    text: "从相册选择背景图"
                    iconName: "image"
                    busy: background.busy
                    enabled: !background.busy
                    onClicked: background.pick()
                }

                ColumnLayout {
                    objectName: "backgroundTransparency"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingL
                    visible: background.present
                    spacing: Theme.spacing2xs

                    PlainText {
                        objectName: "backgroundTransparencyLine"
                        Layout.fillWidth: true
                        text: "图片透明度 " + background.percentText
                        color: Theme.onSurface
                        font.pixelSize: Theme.fontBody
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        Slider {
                            id: slider
                            objectName: "backgroundSlider"
                            Layout.fillWidth: true
                            from: 0
                            to: 1
                            stepSize: 1 / 20
                            snapMode: Slider.SnapAlways
                            value: background.transparency
                            Accessible.name: "图片透明度"
                            onMoved: background.setTransparency(value)
                        }
                        PlainText {
                            objectName: "backgroundSliderValue"
                            Layout.minimumWidth: 40
                            horizontalAlignment: Text.AlignRight
                            text: background.percentText
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontBodySmall
                        }
                    }
                    Muted { text: "0% 完整显示，100% 露出底色" }
                    ProfileButton {
                        objectName: "backgroundResetButton"
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.spacingL
                        kind: "outlined"
                        text: "恢复默认背景"
                        iconName: "restart_alt"
                        onClicked: background.clear()
                    }
                }
            }
        }
    }
}
