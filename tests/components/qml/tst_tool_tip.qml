import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components

// The tool tip every control shares (ToolTip.text, ToolTip.visible): its look, and that it goes
// when the control it belongs to goes out of sight.
Item {
    id: root
    width: 800
    height: 600

    Component {
        id: tippedButton
        Button {
            x: 300
            y: 300
            text: "新建"
            // The offscreen platform asks for no hover effects; a desktop's mouse has them.
            hoverEnabled: true
            ToolTip.text: "新建习惯"
            ToolTip.visible: hovered
        }
    }

    // A control with a line of text right above it, as a list's first row under its count line.
    Component {
        id: buttonUnderALine
        Item {
            property alias button: button
            property alias line: line
            PlainText { id: line; x: 250; y: 270; width: 300; text: "1 条 · 最多保留 30 条 / 30 天" }
            Button {
                id: button
                x: 300
                y: 300
                text: "恢复"
                hoverEnabled: true
                ToolTip.text: "恢复到原清单"
                ToolTip.visible: hovered
            }
        }
    }

    // A control right under the window's own caption, as a button of a page's bar.
    Component {
        id: buttonUnderTheCaption
        Item {
            property alias button: button
            property alias caption: caption
            Rectangle {
                id: caption
                readonly property bool windowCaption: true
                width: root.width
                height: 38
            }
            Button {
                id: button
                x: 300
                y: caption.height + 8
                text: "清空"
                hoverEnabled: true
                ToolTip.text: "回收站"
                ToolTip.visible: hovered
            }
        }
    }

    Component {
        id: sheetWithTip
        AppSheet {
            parent: root
            property alias button: button
            contentItem: Item {
                implicitWidth: 300
                implicitHeight: 200
                Button {
                    id: button
                    anchors.centerIn: parent
                    text: "识别"
                    hoverEnabled: true
                    ToolTip.text: "AI 识别输入框内容"
                    ToolTip.visible: hovered
                }
            }
        }
    }

    TestCase {
        name: "ToolTip"
        when: windowShown

        readonly property ToolTip tip: ToolTip.toolTip

        function cleanup() {
            mouseMove(root, 1, 1);
            tip.close();
            tryVerify(() => !tip.visible);
        }

        function hover(item) {
            mouseMove(item, item.width / 2, item.height / 2);
            tryVerify(() => tip.opened, 5000, "the tip shows over its control");
        }

        // Opaque in the inverse colours, its text drawn inside it beside the control, and gone at
        // the press on the control, which then does what it does.
        function test_the_tip_is_opaque_and_holds_its_text() {
            const button = createTemporaryObject(tippedButton, root);
            const clicks = createTemporaryObject(clickSpy, root, {target: button});
            hover(button);
            compare(tip.text, "新建习惯");
            verify(Qt.colorEqual(tip.background.color, Theme.inverseSurface));
            compare(tip.background.color.a, 1);
            compare(tip.background.opacity, 1);
            tryCompare(tip, "opacity", 1);
            verify(Qt.colorEqual(tip.contentItem.color, Theme.onInverseSurface));

            const back = tip.background.mapToItem(root, 0, 0, tip.background.width, tip.background.height);
            const text = tip.contentItem.mapToItem(root, 0, 0, tip.contentItem.width, tip.contentItem.height);
            verify(text.width > 0 && text.height > 0);
            verify(text.x >= back.x && text.x + text.width <= back.x + back.width, "the text sits inside the tip");
            verify(text.y >= back.y && text.y + text.height <= back.y + back.height, "the text sits inside the tip");
            const place = button.mapToItem(root, 0, 0);
            verify(Math.abs(back.x + back.width / 2 - (place.x + button.width / 2)) < 1, "the tip stands over its control");
            verify(back.y + back.height <= place.y, "the tip leaves its control free");

            mouseClick(button);
            compare(clicks.count, 1);
            tryVerify(() => !tip.visible, 5000, "a press takes the tip away");
        }

        // Above, the tip would cover the line over its control: it stands below instead.
        function test_the_tip_leaves_the_text_above_in_sight() {
            const scene = createTemporaryObject(buttonUnderALine, root);
            hover(scene.button);
            const back = tip.background.mapToItem(root, 0, 0, tip.background.width, tip.background.height);
            const line = scene.line.mapToItem(root, 0, 0, scene.line.width, scene.line.height);
            const place = scene.button.mapToItem(root, 0, 0);
            verify(back.y >= place.y + scene.button.height, "the tip stands below its control");
            verify(back.y >= line.y + line.height || back.y + back.height <= line.y, "the line stays in sight");
        }

        // Above, the tip would stand on the window's caption: it stays in the content below.
        function test_the_tip_stays_off_the_caption() {
            const scene = createTemporaryObject(buttonUnderTheCaption, root);
            hover(scene.button);
            const back = tip.background.mapToItem(root, 0, 0, tip.background.width, tip.background.height);
            verify(back.y >= scene.caption.height, "the tip stands below the caption, at " + back.y);
        }

        // A control inside a sheet goes out of sight with the sheet: so does its tip.
        function test_the_tip_goes_when_its_sheet_closes() {
            const sheet = createTemporaryObject(sheetWithTip, root);
            sheet.open();
            tryVerify(() => sheet.opened);
            hover(sheet.button);
            compare(tip.text, "AI 识别输入框内容");
            keyClick(Qt.Key_Escape);
            tryVerify(() => !sheet.visible);
            tryVerify(() => !tip.visible, 5000, "the tip went with its sheet");
        }
    }

    Component {
        id: clickSpy
        SignalSpy { signalName: "clicked" }
    }
}
