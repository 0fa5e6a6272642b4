import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// The verification line above the overview of a pairing: the safety number (or the pairing
// fingerprint) the two devices should both show, a tap for the explanation, and "和 TA 一致"
// until the user confirmed it. Shown only once the value exists.
Item {
    id: line
    objectName: "pairFingerprintLine"

    implicitHeight: fingerprint.shown ? row.implicitHeight + 8 : 0
    visible: fingerprint.shown

    PairFingerprintController {
        id: fingerprint
        sync: Services.sync
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingXs

        MaterialIcon { name: "fingerprint"; size: 16 }
        PlainText {
            objectName: "fingerprintText"
            Layout.fillWidth: true
            text: fingerprint.label + " " + fingerprint.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontLabel
            font.letterSpacing: 0.3
            TapHandler { onTapped: explanation.open() }
        }
        Button {
            objectName: "confirmFingerprint"
            visible: fingerprint.confirmable
            text: "和 TA 一致"
            flat: true
            font.pixelSize: Theme.fontCaption
            onClicked: fingerprint.confirm()
        }
    }

    AppDialog {
        id: explanation
        objectName: "fingerprintDialog"
        implicitWidth: 360
        contentItem: ColumnLayout {
            spacing: Theme.spacingL
            PlainText {
                Layout.fillWidth: true
                Layout.margins: Theme.spacing4xl
                Layout.bottomMargin: 0
                text: fingerprint.dialogTitle
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
            }
            PlainText {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                text: fingerprint.dialogText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBody
            }
            DialogButton {
                objectName: "fingerprintDialogClose"
                Layout.alignment: Qt.AlignRight
                Layout.margins: Theme.spacing4xl
                Layout.topMargin: Theme.spacingS
                text: "知道了"
                textColor: Theme.primary
                onClicked: explanation.done(true)
            }
        }
    }
}
