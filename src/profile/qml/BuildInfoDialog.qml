import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// "版本详情": the application, this machine and the account, one line each. Closes with
// "licenses" when the person asks for the licences, which the page then shows.
AppDialog {
    id: dialog
    objectName: "buildInfoDialog"

    property string versionLine: "…"
    // Each {label, value}.
    property var lines: []

    implicitWidth: 420

    contentItem: ColumnLayout {
        spacing: 0

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(body.implicitHeight,
                                             (dialog.parent ? dialog.parent.height : 600) * 0.8 - actions.implicitHeight)
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical: AppScrollBar {}

            ColumnLayout {
                id: body
                width: scroller.availableWidth
                spacing: Theme.spacingL

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacing4xl
                    Layout.rightMargin: Theme.spacing4xl
                    Layout.topMargin: Theme.spacing4xl
                    spacing: Theme.spacingXl
                    // The application's badge keeps its own colours in every scheme.
                    Rectangle {
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        radius: 12
                        color: "#002FA7"
                        MaterialIcon { anchors.centerIn: parent; name: "favorite"; size: 26; color: "white" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText {
                            text: "Veyra"
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontTitleSmall
                            font.bold: true
                        }
                        PlainText {
                            objectName: "buildVersionLine"
                            Layout.fillWidth: true
                            text: dialog.versionLine
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontCaption
                            elide: Text.ElideRight
                        }
                    }
                }
                PlainText {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacing4xl
                    Layout.rightMargin: Theme.spacing4xl
                    text: "Veyra 收着你的清单、计划、日子与习惯\n本地存储，登录后云备份，可绑定情侣"
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    lineHeight: Theme.lineHeightNormal
                    wrapMode: Text.Wrap
                }
                ColumnLayout {
                    objectName: "buildLines"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacing4xl
                    Layout.rightMargin: Theme.spacing4xl
                    spacing: Theme.spacingXs
                    Repeater {
                        model: dialog.lines
                        RowLayout {
                            required property var modelData
                            objectName: "buildLine-" + modelData.label
                            Layout.fillWidth: true
                            spacing: 0
                            PlainText {
                                Layout.preferredWidth: 86
                                Layout.alignment: Qt.AlignTop
                                text: "[" + modelData.label + "]"
                                color: Theme.onSurfaceVariant
                                font.family: "monospace"
                                font.pixelSize: Theme.fontCaption
                            }
                            PlainText {
                                objectName: "buildLineValue"
                                Layout.fillWidth: true
                                text: modelData.value
                                // Host and system names come from outside.
                                textFormat: Text.PlainText
                                color: Theme.onSurface
                                font.family: "monospace"
                                font.pixelSize: Theme.fontCaption
                                wrapMode: Text.WrapAnywhere
                            }
                        }
                    }
                }
            }
        }
        RowLayout {
            id: actions
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: Theme.spacing3xl
            spacing: Theme.spacingL
            DialogButton {
                objectName: "licensesButton"
                text: "开源许可"
                fillColor: Theme.secondaryContainer
                textColor: Theme.onSecondaryContainer
                onClicked: dialog.done("licenses")
            }
            DialogButton {
                objectName: "buildInfoOk"
                text: "确定"
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.done(true)
            }
        }
    }
}
