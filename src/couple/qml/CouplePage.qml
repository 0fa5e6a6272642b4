import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Recovery
import Veyra.Milestones
import Veyra.Couple

// "情侣": the entry to couple mode. It shows the sign-in view, the unbound view or the paired view
// as the session calls for, asks for the own bind code without a tap, prompts once to compare the
// pairing fingerprint, and confirms unbinding. An embedded page only renders.
Item {
    id: page
    objectName: "couplePage"

    property bool embedded: false
    property int initialTab: 0
    readonly property alias controller: pageController
    readonly property Item currentView: viewLoader.item as Item

    signal backRequested()

    // A partner-message banner was tapped while the page is open: its board is shown, now or
    // once the paired view comes.
    function showBoard() {
        page.initialTab = 1;
        const bound = page.currentView as BoundView;
        if (bound)
            bound.controller.selectTab(1);
    }

    onBackRequested: {
        if (page.StackView.view)
            page.StackView.view.pop();
    }

    CouplePageController {
        id: pageController
        sync: Services.sync
        embedded: page.embedded
        onRecoverySetupWanted: recoveryDelay.start()
        onFingerprintPromptWanted: guide.open()
    }

    Component.onCompleted: later.call(pageController.start)

    Shortcut {
        sequence: "Esc"
        enabled: !page.embedded && page.visible && page.StackView.status === StackView.Active
        onActivated: page.backRequested()
    }

    Rectangle {
        id: appBar
        width: parent.width
        height: 64
        color: Theme.appBarBackground
        Component.onCompleted: if (!page.embedded) TopToast.keepFree(appBar)

        ToolButton {
            id: back
            objectName: "coupleBack"
            visible: !page.embedded
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingS
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.text: "返回"
            ToolTip.visible: hovered
            contentItem: MaterialIcon { name: "arrow_back"; color: Theme.onSurface }
            onClicked: page.backRequested()
        }
        PlainText {
            objectName: "pageTitle"
            anchors.left: back.visible ? back.right : parent.left
            anchors.leftMargin: back.visible ? Theme.spacingS : Theme.spacing2xl
            anchors.verticalCenter: parent.verticalCenter
            text: "情侣"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitle
            font.bold: true
        }
    }

    Component {
        id: accountView
        AccountView {
            form: pageController.account
        }
    }
    Component {
        id: unboundView
        UnboundView {
            controller: pageController.unbound
        }
    }
    Component {
        id: boundView
        BoundView {
            initialTab: page.initialTab
            embedded: page.embedded
            onUnbindRequested: unbindDialog.open()
            onBookRequested: {
                if (page.StackView.view)
                    page.StackView.view.push(coupleBook);
            }
        }
    }
    Component {
        id: coupleBook
        MilestoneBookPage {
            source: MilestoneBookSource.Couple
            onBackRequested: StackView.view.pop()
        }
    }

    ResponsiveContent {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        maxWidth: 900

        Item {
            clip: true
            Loader {
                id: viewLoader
                objectName: "coupleView"
                width: parent.width
                height: parent.height
                sourceComponent: pageController.view === "account" ? accountView
                               : pageController.view === "bound" ? boundView : unboundView
                // Each view comes in fresh: it fades in while sliding up from 3 % of its height.
                onLoaded: entrance.restart()
                NumberAnimation {
                    id: entrance
                    target: viewLoader
                    properties: "opacity"
                    from: 0
                    to: 1
                    duration: 350
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Motion.emphasizedDecelerate
                }
                NumberAnimation {
                    target: viewLoader
                    property: "y"
                    running: entrance.running
                    from: viewLoader.height * 0.03
                    to: 0
                    duration: 350
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Motion.emphasizedDecelerate
                }
            }
        }
    }

    SyncRecoveryCodes {
        id: recoveryCodes
        sync: Services.sync
    }
    // The recovery codes are set up on the navigation, which outlives the sign-in view.
    Timer {
        id: recoveryDelay
        interval: 300
        onTriggered: {
            if (page.StackView.view)
                RecoveryFlow.showRecoverySetupFlow(page.StackView.view, recoveryCodes);
        }
    }

    ConfirmDialog {
        id: unbindDialog
        objectName: "unbindDialog"
        title: "解除情侣绑定？"
        text: "解除后双方不再同步，云端房间将删除，本机数据不受影响"
        confirmText: "解绑"
        destructive: true
        onFinished: result => {
            if (result === true)
                pageController.unbind();
        }
    }

    AppDialog {
        id: guide
        objectName: "fingerprintGuide"
        implicitWidth: 380
        contentItem: ColumnLayout {
            spacing: Theme.spacingL
            PlainText {
                Layout.fillWidth: true
                Layout.margins: Theme.spacing4xl
                Layout.bottomMargin: 0
                text: pageController.verification.dialogTitle
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
            }
            PlainText {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                text: "你和 TA 的设备应显示同一串；不一致说明公钥被换过，建议解绑重配"
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBody
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing4xl
                Layout.rightMargin: Theme.spacing4xl
                implicitHeight: fingerprintText.implicitHeight + 24
                radius: 12
                color: Theme.primaryContainer
                TextEdit {
                    id: fingerprintText
                    objectName: "guideFingerprint"
                    anchors.centerIn: parent
                    width: parent.width - 24
                    horizontalAlignment: Text.AlignHCenter
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    text: pageController.verification.value
                    color: Theme.onPrimaryContainer
                    font.family: "monospace"
                    font.pixelSize: Theme.fontTitleLarge
                    font.letterSpacing: 2
                    wrapMode: TextEdit.WrapAnywhere
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.margins: Theme.spacing4xl
                Layout.topMargin: Theme.spacingS
                spacing: Theme.spacingS
                DialogButton {
                    objectName: "guideLater"
                    text: "稍后再说"
                    textColor: Theme.primary
                    onClicked: guide.done(false)
                }
                DialogButton {
                    objectName: "guideConfirm"
                    text: "一致，继续"
                    textColor: Theme.primary
                    onClicked: guide.done(true)
                }
            }
        }
        onFinished: result => {
            if (result === true)
                pageController.confirmFingerprint();
        }
    }

    Later {
        id: later
    }
}
