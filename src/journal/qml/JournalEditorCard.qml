import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// The journal editor of the shown day: the entry tabs, the mood, share and weather row, the title
// and text saved half a second after the last change, the pictures and the footer actions.
Rectangle {
    id: card

    required property JournalEditor editor
    required property EntryMood entryMood

    signal shareRequested()
    signal deleteRequested()

    objectName: "journalEditorCard"
    implicitHeight: body.implicitHeight + 32
    radius: 20
    color: Theme.surfaceContainerLow

    // Keyboard focus taken by a popup (the yesterday offer at midnight, a picker) does not end the
    // editing: the entry stays under the person's hands until they leave it themselves. A popup
    // takes the focus only once it has come in, so it is known by the focus it asks for.
    function _followFocus() {
        const popupTakesFocus = Array.from(Overlay.overlay.children).some(child => child.visible && child.focus);
        card.editor.setEditing(titleField.activeFocus || textArea.activeFocus || popupTakesFocus);
    }

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: Theme.spacing2xl
        spacing: Theme.spacingL

        // The row keeps its place before the first save, so the fields do not move when the
        // first tab comes.
        Flow {
            objectName: "entryTabs"
            Layout.fillWidth: true
            Layout.minimumHeight: 32
            spacing: Theme.spacingS
            Repeater {
                model: card.editor.tabs
                delegate: JournalButton {
                    required property var modelData
                    objectName: "entryTab_" + modelData.label
                    implicitHeight: 32
                    text: modelData.label
                    fillColor: modelData.open ? Theme.primaryContainer : Theme.surfaceContainer
                    textColor: modelData.open ? Theme.onPrimaryContainer : Theme.onSurfaceVariant
                    onClicked: card.editor.openEntryKey(modelData.key)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            MoodPill { entryMood: card.entryMood }
            JournalButton {
                objectName: "sharePill"
                // Only while paired, and only for an entry that is stored.
                visible: card.editor.paired && card.editor.stored
                implicitHeight: 32
                text: card.editor.shared ? "TA 可见" : "给 TA 看"
                iconName: card.editor.shared ? "favorite" : "visibility"
                fillColor: card.editor.shared ? Theme.tertiaryContainer : Theme.surfaceContainer
                textColor: card.editor.shared ? Theme.onTertiaryContainer : Theme.onSurfaceVariant
                onClicked: card.editor.toggleShared()
            }
            Item { Layout.fillWidth: true }
            WeatherLabel { weather: card.editor.weatherText }
        }

        TextField {
            id: titleField
            objectName: "journalTitleField"
            Layout.fillWidth: true
            placeholderText: "标题"
            maximumLength: 30
            text: card.editor.title
            onTextEdited: card.editor.title = text
            onActiveFocusChanged: card._followFocus()
            onAccepted: textArea.forceActiveFocus()
        }

        TextArea {
            id: textArea
            objectName: "journalTextArea"
            Layout.fillWidth: true
            Layout.minimumHeight: font.pixelSize * 1.5 * 6 + topPadding + bottomPadding
            placeholderText: "写点什么"
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: card.editor.text
            onTextChanged: if (text !== card.editor.text) card.editor.text = text
            onActiveFocusChanged: card._followFocus()
        }

        ListView {
            objectName: "journalImageStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            visible: card.editor.images.length > 0
            orientation: ListView.Horizontal
            spacing: Theme.spacingS
            clip: true
            model: card.editor.images
            delegate: Item {
                required property string modelData
                required property int index
                width: 96
                height: 96
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: Theme.surfaceContainerHigh
                    clip: true
                    Image {
                        id: thumb
                        anchors.fill: parent
                        source: "file:" + modelData
                        sourceSize: Qt.size(192, 192) // qmllint disable type
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        // Out of the shared pixmap cache, which outlives the program and holds a
                        // removed picture's thumbnail after its file is gone.
                        cache: false
                    }
                    MaterialIcon {
                        anchors.centerIn: parent
                        visible: thumb.status === Image.Error
                        name: "broken_image"
                        size: 32
                    }
                }
                AbstractButton {
                    objectName: "removeImage_" + index
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: Theme.spacing2xs
                    width: 24
                    height: 24
                    Accessible.name: "移除图片"
                    ToolTip.text: Accessible.name
                    ToolTip.visible: hovered
                    onClicked: {
                        // The next picture moves in under the pointer.
                        card.editor.removeImage(index);
                        DoubleClickGuard.contentMoved();
                    }
                    background: Rectangle { radius: 12; color: Qt.rgba(0, 0, 0, 0.55) }
                    contentItem: MaterialIcon { name: "close"; size: 16; color: "white" }
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            PlainText {
                objectName: "saveLabel"
                height: 44
                verticalAlignment: Text.AlignVCenter
                text: card.editor.saveLabel + " · " + card.editor.bodyLength
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBodySmall
            }
            JournalButton {
                id: addEntryButton
                objectName: "addEntryButton"
                text: "再写一篇"
                iconName: "add"
                onClicked: { card.editor.addNewEntry(); textArea.forceActiveFocus() }
                // The days tab's "new".
                NewShortcut { button: addEntryButton }
            }
            JournalButton {
                objectName: "deleteEntryButton"
                visible: card.editor.stored
                text: "删除此篇"
                iconName: "delete"
                onClicked: card.deleteRequested()
            }
            JournalButton {
                objectName: "doneButton"
                enabled: !card.editor.pending
                text: "写完了"
                iconName: "check"
                onClicked: { card.editor.flushSave(); Celebration.complete(card) }
            }
            JournalButton {
                objectName: "addImageButton"
                enabled: card.editor.canAddImages
                text: "添加图片"
                iconName: "add_photo_alternate"
                ToolTip.visible: hovered
                ToolTip.text: card.editor.addImageTip
                onClicked: card.editor.pickImages()
            }
            JournalButton {
                objectName: "openCardButton"
                enabled: card.editor.stored && !card.editor.storedEmpty
                text: "生成图片分享"
                iconName: "image"
                onClicked: { card.editor.flushSave(); card.shareRequested() }
            }
        }
    }
}
