import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// AI quick entry's settings: the switch, the service's base address, the model and the key (kept
// in the secret store and shown masked), a test of the values as typed, and the save.
AppSheet {
    id: sheet

    readonly property alias controller: settings
    property bool keyMasked: true

    objectName: "aiSettingsSheet"
    scrollControlled: true
    implicitWidth: 560

    // The fields show the draft; what the person types goes into it as it is typed.
    function showDraft() {
        if (baseUrlField.text !== settings.baseUrl)
            baseUrlField.text = settings.baseUrl
        if (modelField.text !== settings.model)
            modelField.text = settings.model
        if (keyField.text !== settings.apiKey)
            keyField.text = settings.apiKey
    }

    onAboutToShow: showDraft()
    onOpened: baseUrlField.forceActiveFocus()

    AiSettingsController {
        id: settings
        aiQuickEntry: Services.aiQuickEntry
        onToastRequested: text => TopToast.show(text)
        onCloseRequested: sheet.done(true)
        // The saved settings may arrive after the sheet opened; typing is kept.
        onDraftChanged: sheet.showDraft()
    }

    component FieldLabel: PlainText {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingXl
        color: Theme.onSurface
        font.pixelSize: Theme.fontBodySmall
        font.weight: Font.DemiBold
    }
    component Help: PlainText {
        Layout.fillWidth: true
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontLabel
        lineHeight: Theme.lineHeightNormal
        wrapMode: Text.Wrap
    }
    component Field: TextField {
        Layout.fillWidth: true
        color: Theme.onSurface
        placeholderTextColor: Theme.onSurfaceVariant
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        selectByMouse: true
    }

    contentItem: ScrollView {
        id: scroller
        contentWidth: availableWidth
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            width: scroller.availableWidth
            spacing: Theme.spacing2xs

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.spacing4xl
                Layout.topMargin: sheet.bottomSheet ? Theme.spacing3xs : Theme.spacing4xl
                spacing: Theme.spacing2xs

                PlainText {
                    objectName: "aiSheetTitle"
                    Layout.fillWidth: true
                    text: "AI 助手"
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontTitleSmall
                    font.bold: true
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "新建计划时点 ✨，由下面配置的接口识别输入"
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    lineHeight: Theme.lineHeightNormal
                    wrapMode: Text.Wrap
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingS
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText {
                            Layout.fillWidth: true
                            text: "启用 AI 识别"
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontBody
                        }
                        PlainText {
                            Layout.fillWidth: true
                            text: "填好 Key 后才会显示 ✨"
                            color: Theme.onSurfaceVariant
                            font.pixelSize: Theme.fontLabel
                        }
                    }
                    Switch {
                        objectName: "aiEnabledSwitch"
                        Accessible.name: "启用 AI 识别"
                        checked: settings.enabled
                        onToggled: settings.enabled = checked
                    }
                }

                FieldLabel { text: "接口地址" }
                Help { text: "OpenAI 兼容 baseUrl，\n不用写 /chat/completions" }
                Field {
                    id: baseUrlField
                    objectName: "aiBaseUrlField"
                    Accessible.name: "接口地址"
                    placeholderText: settings.baseUrlHint
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    onTextEdited: settings.baseUrl = text
                }

                FieldLabel { text: "模型名" }
                Field {
                    id: modelField
                    objectName: "aiModelField"
                    Accessible.name: "模型名"
                    placeholderText: "gpt-4o-mini"
                    onTextEdited: settings.model = text
                }

                FieldLabel { text: "API Key" }
                Help {
                    objectName: "aiKeyHelp"
                    text: settings.keyHelp
                    color: settings.keyWithheld ? Theme.error : Theme.onSurfaceVariant
                }
                Field {
                    id: keyField
                    objectName: "aiKeyField"
                    placeholderText: settings.keyHint
                    echoMode: sheet.keyMasked ? TextInput.Password : TextInput.Normal
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    rightPadding: 48
                    onTextEdited: settings.apiKey = text

                    ToolButton {
                        objectName: "aiKeyMaskButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        ToolTip.text: sheet.keyMasked ? "显示 Key" : "隐藏 Key"
                        ToolTip.visible: hovered
                        Accessible.name: ToolTip.text
                        contentItem: MaterialIcon {
                            name: sheet.keyMasked ? "visibility_off" : "visibility"
                            size: 20
                            color: Theme.onSurfaceVariant
                        }
                        onClicked: {
                            sheet.keyMasked = !sheet.keyMasked;
                            // A second click would mask it again.
                            DoubleClickGuard.contentMoved();
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacing2xl
                    spacing: Theme.spacingL

                    DialogButton {
                        objectName: "aiTestButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: settings.testing ? "测试中…" : "测试连接"
                        iconName: settings.testing ? "" : "network_check"
                        textColor: Theme.primary
                        borderColor: Theme.outline
                        enabled: settings.ready && !settings.testing
                        onClicked: settings.test()
                        BusyIndicator {
                            objectName: "aiTestSpinner"
                            visible: settings.testing
                            running: visible
                            width: 16
                            height: 16
                            padding: 0
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spacing2xl
                        }
                    }
                    DialogButton {
                        objectName: "aiSaveButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "保存"
                        enabled: settings.ready && !settings.testing
                        opacity: enabled ? 1 : 0.38
                        fillColor: Theme.primary
                        textColor: Theme.onPrimary
                        onClicked: settings.save()
                    }
                }

                Help {
                    Layout.topMargin: Theme.spacingL
                    text: "API Key 只存本机；识别时会把输入文字发给你填写的接口"
                }
                PlainText {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingL
                    text: "常见配置（接口地址 · 模型名）"
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: settings.presets
                    PlainText {
                        required property var modelData
                        Layout.fillWidth: true
                        text: modelData.name + "：" + modelData.baseUrl + " · " + modelData.model + modelData.note
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontLabel
                        lineHeight: Theme.lineHeightRelaxed
                        wrapMode: Text.WrapAnywhere
                    }
                }
            }
        }
    }
}
