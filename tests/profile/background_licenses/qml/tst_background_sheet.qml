import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest

// The background sheet through its controls: choose a picture the test painted, dim it, switch it
// off and go back to the default; the stored preferences and the files in the documents folder
// follow.
Item {
    id: window
    width: 480
    height: 900

    TransientLayer {}

    TestCase {
        name: "BackgroundSheet"
        when: windowShown

        readonly property var prefs: Services.uiPrefs

        function init() {
            prefs.bgEnabled = false;
            prefs.bgPath = "";
            prefs.bgOpacity = 0.35;
            TopToast.hide();
        }

        function openSheet() {
            const sheet = Sheets.openPopup(window, "qrc:/Veyra/Profile/BackgroundSheet.qml", {});
            verify(sheet);
            tryVerify(() => sheet.opened);
            return sheet;
        }
        function closeSheet(sheet) {
            sheet.done(undefined);
            tryVerify(() => !sheet.visible);
        }
        function child(sheet, name) {
            const item = findChild(sheet.contentItem, name);
            verify(item, name);
            return item;
        }
        function choose(sheet, path) {
            Picker.handIn([path]);
            const button = child(sheet, "backgroundPickButton");
            mouseClick(button);
            tryVerify(() => button.enabled, 20000);
            // The transparency controls come or go: clicks wait for the sheet to lay them out.
            waitForRendering(sheet.contentItem);
        }
        function ownCopies() {
            return TestPictures.filesIn(documentsFolder).filter(name => /^bg_\d+\.jpg$/.test(name));
        }

        function test_without_a_picture_only_the_choice_shows() {
            const sheet = openSheet();
            const toggle = child(sheet, "backgroundSwitch");
            verify(!toggle.checked);
            verify(!toggle.enabled);
            compare(child(sheet, "backgroundSubtitle").text, "从相册选择背景图");
            verify(!child(sheet, "backgroundTransparency").visible);
            closeSheet(sheet);
        }

        function test_choose_dim_and_reset() {
            const sheet = openSheet();
            choose(sheet, TestPictures.make("sunset.png", 3000, 2000));

            const path = prefs.bgPath;
            verify(/\/bg_\d+\.jpg$/.test(path), path);
            compare(path.substring(0, path.lastIndexOf("/")), documentsFolder);
            const written = TestPictures.read(path);
            compare(written.format, "jpeg");
            compare(written.width, 2160);
            compare(written.height, 1440);
            verify(prefs.bgEnabled);
            verify(Theme.hasBackground);
            verify(child(sheet, "backgroundSwitch").checked);
            compare(child(sheet, "backgroundSubtitle").text, "背景图铺满全局");
            verify(child(sheet, "backgroundTransparency").visible);
            compare(child(sheet, "backgroundTransparencyLine").text, "图片透明度 65%");

            // Dragged to the far end: nothing of the picture covers the page colour.
            const slider = child(sheet, "backgroundSlider");
            mouseDrag(slider, slider.leftPadding + 4, slider.height / 2, slider.availableWidth + 40, 0);
            tryCompare(prefs, "bgOpacity", 0);
            compare(child(sheet, "backgroundSliderValue").text, "100%");
            compare(Theme.backgroundOpacity, 0);
            // The keyboard moves it a twentieth at a time.
            slider.forceActiveFocus();
            keyClick(Qt.Key_Left);
            compare(child(sheet, "backgroundTransparencyLine").text, "图片透明度 95%");
            verify(Math.abs(prefs.bgOpacity - 0.05) < 1e-9, prefs.bgOpacity);

            mouseClick(child(sheet, "backgroundSwitch"));
            verify(!prefs.bgEnabled);
            verify(!Theme.hasBackground);
            mouseClick(child(sheet, "backgroundSwitch"));
            verify(prefs.bgEnabled);

            const reset = child(sheet, "backgroundResetButton");
            mouseClick(reset);
            compare(prefs.bgPath, "");
            verify(!prefs.bgEnabled);
            verify(!TestPictures.exists(path));
            verify(!child(sheet, "backgroundTransparency").visible);
            verify(!child(sheet, "backgroundSwitch").enabled);
            verify(Math.abs(prefs.bgOpacity - 0.05) < 1e-9, "the transparency stays for the next picture");
            closeSheet(sheet);
        }

        function test_a_second_picture_replaces_the_first_copy() {
            const sheet = openSheet();
            choose(sheet, TestPictures.make("first.png", 800, 600));
            const first = prefs.bgPath;
            // The copies are named by the millisecond; the next one must not share the name.
            tryVerify(() => Date.now() > Number(first.match(/bg_(\d+)/)[1]) + 2);
            choose(sheet, TestPictures.make("second.png", 600, 800));
            verify(prefs.bgPath !== first);
            verify(!TestPictures.exists(first));
            verify(ownCopies().indexOf(prefs.bgPath.substring(prefs.bgPath.lastIndexOf("/") + 1)) >= 0);
            compare(TestPictures.read(prefs.bgPath).width, 600);
            closeSheet(sheet);
        }

        function test_a_cancelled_or_failed_choice_keeps_everything() {
            const sheet = openSheet();
            choose(sheet, TestPictures.make("kept.png", 640, 480));
            const kept = prefs.bgPath;

            Picker.handIn([]);
            mouseClick(child(sheet, "backgroundPickButton"));
            tryVerify(() => child(sheet, "backgroundPickButton").enabled);
            compare(prefs.bgPath, kept);

            choose(sheet, TestPictures.makeFake("fake.png"));
            tryCompare(TopToast, "text", "背景选择失败，请重试");
            compare(prefs.bgPath, kept);
            verify(prefs.bgEnabled);
            verify(TestPictures.exists(kept));
            closeSheet(sheet);
        }
    }
}
