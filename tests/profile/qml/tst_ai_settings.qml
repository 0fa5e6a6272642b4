import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest

// The AI settings sheet against a chat-completions provider on a loopback HTTPS server.
Item {
    id: window
    width: 480
    height: 900

    TransientLayer {}

    TestCase {
        name: "AiSettings"
        when: windowShown

        function init() {
            TestAi.reset();
            TopToast.hide();
        }

        function openSheet() {
            const sheet = Sheets.openPopup(window, "qrc:/Veyra/Profile/AiSettingsSheet.qml", {});
            verify(sheet);
            tryVerify(() => sheet.opened);
            // Testing and saving wait for the saved settings.
            tryVerify(() => sheet.controller.ready);
            verify(findChild(sheet.contentItem, "aiSaveButton").enabled);
            return sheet;
        }

        // As typing does: the text, then the edit signal.
        function typeInto(sheet, name, text) {
            const field = findChild(sheet.contentItem, name);
            field.forceActiveFocus();
            field.text = text;
            field.textEdited();
            return field;
        }

        function fill(sheet, baseUrl, model, key) {
            typeInto(sheet, "aiBaseUrlField", baseUrl);
            typeInto(sheet, "aiModelField", model);
            typeInto(sheet, "aiKeyField", key);
        }

        function test_the_key_is_masked_until_shown() {
            TestAi.saveSettings(true, TestAi.baseUrl(), "test-model", "sk-saved");
            const sheet = openSheet();
            const key = findChild(sheet.contentItem, "aiKeyField");
            tryCompare(key, "text", "sk-saved");
            compare(key.echoMode, TextInput.Password);
            verify(findChild(sheet.contentItem, "aiEnabledSwitch").checked);
            mouseClick(findChild(sheet.contentItem, "aiKeyMaskButton"));
            compare(key.echoMode, TextInput.Normal);
            sheet.done(undefined);
            tryVerify(() => !sheet.visible);
        }

        function test_the_connection_test_reports_the_service_in_words_data() {
            return [
                {tag: "works", status: 200, body: {choices: [{}]}, text: "连接成功：test-model 已能正常返回"},
                {tag: "bad key", status: 401, body: {error: {message: "Incorrect API key provided"}},
                 text: "AI 服务返回错误（HTTP 401）（Key 无效或未授权）：Incorrect API key provided"},
                {tag: "unknown model", status: 404, body: {error: {message: "model not found"}},
                 text: "AI 服务返回错误（HTTP 404）（接口地址或模型不存在）：model not found"},
                {tag: "not compatible", status: 200, body: {id: 1},
                 text: "接口可访问，但返回内容不含 choices，请确认是 OpenAI 兼容服务"},
            ];
        }
        function test_the_connection_test_reports_the_service_in_words(data) {
            const sheet = openSheet();
            fill(sheet, TestAi.baseUrl(), "test-model", "sk-typed");
            const before = TestAi.requestCount();
            TestAi.answer(data.status, data.body);
            mouseClick(findChild(sheet.contentItem, "aiTestButton"));
            tryCompare(TopToast, "text", data.text, 10000);
            compare(TestAi.requestCount(), before + 1);
            compare(TestAi.lastAuthorization(), "Bearer sk-typed");
            verify(findChild(sheet.contentItem, "aiTestButton").enabled);
            // Tested, not saved.
            compare(TestAi.stored().key, "");
            sheet.done(undefined);
            tryVerify(() => !sheet.visible);
        }

        function test_a_test_needs_an_address_and_a_key() {
            const sheet = openSheet();
            fill(sheet, "ai.veyra.test", "m", "sk-1");
            const before = TestAi.requestCount();
            mouseClick(findChild(sheet.contentItem, "aiTestButton"));
            tryCompare(TopToast, "text", "接口地址格式不正确，需要以 http:// 或 https:// 开头");
            typeInto(sheet, "aiBaseUrlField", TestAi.baseUrl());
            typeInto(sheet, "aiKeyField", "   ");
            mouseClick(findChild(sheet.contentItem, "aiTestButton"));
            tryCompare(TopToast, "text", "请先填写 API Key");
            compare(TestAi.requestCount(), before);
            sheet.done(undefined);
            tryVerify(() => !sheet.visible);
        }

        function test_saving_switched_on_without_a_key_warns_and_stays() {
            const sheet = openSheet();
            mouseClick(findChild(sheet.contentItem, "aiEnabledSwitch"));
            fill(sheet, "", "", "  ");
            mouseClick(findChild(sheet.contentItem, "aiSaveButton"));
            tryCompare(TopToast, "text", "已保存；启用 AI 还需要接口地址与 API Key");
            verify(sheet.opened);
            const stored = TestAi.stored();
            compare(stored.enabled, true);
            compare(stored.model, "qwen3.8-flash");
            compare(stored.key, "");

            typeInto(sheet, "aiKeyField", " sk-new ");
            typeInto(sheet, "aiBaseUrlField", TestAi.baseUrl());
            mouseClick(findChild(sheet.contentItem, "aiSaveButton"));
            tryVerify(() => !sheet.visible);
            compare(TestAi.stored().key, "sk-new");
            compare(TestAi.stored().baseUrl, TestAi.baseUrl());
            compare(TestAi.stored().keyInPrefs, false);
        }
    }
}
