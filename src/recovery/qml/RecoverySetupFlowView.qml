import QtQuick
import Qt.labs.platform as Platform
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Recovery

// The popups of the recovery-code flow, one per step of RecoverySetupFlow: the explanation, the
// replace question, the wait that cannot be dismissed, and the sheet with the codes. Opened
// through RecoveryFlow.showRecoverySetupFlow; it removes itself when the flow ends.
Item {
    id: view

    property alias source: flow.source
    readonly property alias flow: flow
    // Where the save dialog opens; tests give a folder of their own.
    property url saveFolder: flow.saveFolder
    // Asks where to save the codes and calls done(fileUrl); tests hand in their own.
    property var pickSaveFile: function (suggestedName, done) {
        saveDialog.chosen = done;
        const offered = view.saveFolder + "/" + suggestedName;
        saveDialog.folder = view.saveFolder;
        saveDialog.currentFile = offered;
        saveDialog.open();
        // Qt's widget dialog leaves out a name offered before it was shown.
        saveDialog.currentFile = offered;
    }

    signal ended()

    RecoverySetupFlow {
        id: flow
        onStepChanged: {
            intro.visible = step === RecoverySetupFlow.Intro;
            replace.visible = step === RecoverySetupFlow.ConfirmReplace;
            waiting.visible = step === RecoverySetupFlow.Generating;
            codes.visible = step === RecoverySetupFlow.Codes;
        }
        onFinished: view.ended()
    }

    function start() { flow.start(); }

    AppDialog {
        id: intro
        objectName: "recoveryIntro"
        implicitWidth: 380
        onFinished: result => flow.answerIntro(result === "go")

        contentItem: ColumnLayout {
            spacing: 0
            PlainText {
                Layout.fillWidth: true
                Layout.margins: Theme.spacing4xl
                Layout.bottomMargin: Theme.spacingL
                text: "生成并保存恢复码"
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
                wrapMode: Text.Wrap
            }
            PlainText {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                text: flow.introText
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBodySmall
                lineHeight: Theme.lineHeightNormal
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: Theme.spacing4xl
                Layout.topMargin: Theme.spacing3xl
                spacing: Theme.spacingL
                DialogButton {
                    objectName: "recoveryLater"
                    text: flow.laterLabel
                    textColor: Theme.primary
                    onClicked: intro.close()
                }
                DialogButton {
                    objectName: "recoveryGo"
                    text: flow.goLabel
                    fillColor: Theme.primary
                    textColor: Theme.onPrimary
                    onClicked: intro.done("go")
                }
            }
        }
    }

    ConfirmDialog {
        id: replace
        objectName: "recoveryReplace"
        title: "重新生成恢复码？"
        text: "旧恢复码立即失效；本机保留上一把密钥用于迁移，其它设备需用新恢复码解锁"
        confirmText: "重新生成"
        onFinished: result => flow.answerReplace(Dialogs.consents(result))
    }

    // Blocks the window while the engine makes and uploads the new key.
    AppDialog {
        id: waiting
        objectName: "recoveryWaiting"
        closePolicy: Popup.NoAutoClose
        implicitWidth: 120
        contentItem: Item {
            implicitWidth: 120
            implicitHeight: 120
            BusyIndicator {
                anchors.centerIn: parent
                running: waiting.visible
                Material.accent: Theme.primary
            }
        }
    }

    AppSheet {
        id: codes
        objectName: "recoveryCodes"
        scrollControlled: true
        onFinished: flow.closeCodes()

        contentItem: ColumnLayout {
            spacing: Theme.spacingL

            PlainText {
                Layout.leftMargin: Theme.spacing3xl
                Layout.rightMargin: Theme.spacing3xl
                Layout.topMargin: Theme.spacing2xl
                text: "备份恢复码"
                font.pixelSize: Theme.fontTitle
                font.bold: true
                color: Theme.onSurface
            }
            PlainText {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing3xl
                Layout.rightMargin: Theme.spacing3xl
                text: "恢复码是找回云端备份的唯一方式，换机后在解锁框按顺序输入。"
                font.pixelSize: Theme.fontCaption
                lineHeight: Theme.lineHeightNormal
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
            }
            ListView {
                id: codeList
                objectName: "codeList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: Theme.spacing3xl
                Layout.rightMargin: Theme.spacing3xl
                Layout.preferredHeight: Math.min(contentHeight, 360)
                clip: true
                spacing: Theme.spacingXs
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: AppScrollBar {}
                model: flow.numberedCodes

                readonly property real rowHeight: 44

                // Moves by whole codes, from the code at the top, held at the ends.
                function turn(steps) {
                    const step = rowHeight + spacing;
                    const top = Math.round((contentY - originY) / step);
                    const lowest = Math.max(0, contentHeight - height);
                    contentY = originY + Math.max(0, Math.min(lowest, (top + steps) * step));
                }

                // One code per notch, as the person counts them off: the list's own wheel would
                // scroll three lines' worth at a time.
                NotchWheel {
                    objectName: "codeWheel"
                    onTurned: steps => codeList.turn(steps)
                }
                delegate: Rectangle {
                    required property var modelData
                    // Clear of the scroll bar.
                    width: codeList.width - codeList.ScrollBar.vertical.width
                    height: codeList.rowHeight
                    radius: 10
                    color: Theme.surfaceContainerHigh
                    Row {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        PlainText {
                            width: 30
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.number
                            font.family: "monospace"
                            font.pixelSize: Theme.fontBodySmall
                            color: Theme.onSurfaceVariant
                        }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.code
                            font.family: "monospace"
                            font.pixelSize: Theme.fontTitleSmall
                            font.weight: Font.DemiBold
                            font.letterSpacing: 2
                            color: Theme.onSurface
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing3xl
                Layout.rightMargin: Theme.spacing3xl
                Layout.bottomMargin: Theme.spacing4xl
                spacing: Theme.spacingM
                Button {
                    objectName: "copyCodes"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 46
                    text: "复制"
                    onClicked: flow.copyCodes()
                }
                Button {
                    objectName: "saveCodes"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 46
                    highlighted: true
                    text: "下载"
                    onClicked: view.pickSaveFile(flow.suggestedFileName, file => flow.saveTo(file)) // qmllint disable type
                }
                Button {
                    objectName: "doneCodes"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 46
                    highlighted: true
                    text: "完成"
                    onClicked: codes.done(true)
                }
            }
        }
    }

    // The desktop's own dialog where its portal offers one, else Qt's widget dialog. Qt Quick's
    // own dialog of Qt 6.4 would keep "保存" disabled while a name is typed in a folder the person
    // went into, and hands a typed name over as a path without the file scheme.
    Platform.FileDialog {
        id: saveDialog
        // The caller's callback for the file taken.
        property var chosen: null
        fileMode: Platform.FileDialog.SaveFile
        nameFilters: ["文本文件 (*.txt)"]
        defaultSuffix: "txt"
        onAccepted: if (chosen) chosen(file) // qmllint disable type
    }
}
