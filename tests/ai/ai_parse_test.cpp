/*
 * Covers the parts of the AI code that need no network: deriving the endpoint, deciding where a
 * key may go, turning a model's answer into an AiPick, and wording errors and the system prompt.
 * Most tests are tables whose rows pass through one function and are compared with a complete
 * expected value. Relative dates and the prompt depend on the current time, so that time is handed
 * in as a fixed value.
 */
#include "ai/ai_config.h"
#include "ai/ai_service.h"
#include "ai/ai_text.h"

#include "ai_printers.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Relative words in the tables count from this day: 明天 becomes 2024-03-06 and 后天 becomes
// 2024-03-07.
const QDateTime now = shanghaiTime(2024, 3, 5, 10, 30); // a Tuesday

// An empty result from parseRecognition means a field had the wrong JSON type. It is turned into a
// failure with a text of the test's own, so that a table can tell it from failures the parser
// words itself. The default input matters where the title is blank, because it then becomes the
// title.
AiPick parsed(const QString& content, const QString& input = u"明天下午开会"_s)
{
    return AiService::parseRecognition(content, input, now).value_or(AiPick::failure(u"type failure"_s));
}

TEST(AiConfig, EndpointOfTheBaseUrl)
{
    // Outer spaces and trailing slashes are dropped before the path is added, and an address that
    // already ends in the full path is kept as it is. An address without a scheme, with a scheme
    // other than http or https, or without a host has no endpoint.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"https://api.example.com/v1"_s, u"https://api.example.com/v1/chat/completions"_s},
        {u"  https://api.example.com/v1// "_s, u"https://api.example.com/v1/chat/completions"_s},
        {u"https://api.example.com/v1/chat/completions"_s, u"https://api.example.com/v1/chat/completions"_s},
        {u"http://127.0.0.1:8080"_s, u"http://127.0.0.1:8080/chat/completions"_s},
        {u"api.example.com/v1"_s, std::nullopt},
        {u"ftp://api.example.com/v1"_s, std::nullopt},
        {u"https:///v1"_s, std::nullopt},
        {u"///"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto& [base, expected] : cases) {
        const AiConfig config{.baseUrl = base};
        const std::optional<QUrl> endpoint = config.endpoint();
        EXPECT_EQ(endpoint ? std::optional(endpoint->toString()) : std::nullopt, expected) << base.toStdString();
    }
}

TEST(AiConfig, TheKeyTravelsInTheClearOnlyToThisMachine)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://api.example.com/v1/chat/completions", true}, {"http://api.example.com/v1/chat/completions", false},
        {"http://192.168.1.5/chat/completions", false},        {"http://127.0.0.1:11434/chat/completions", true},
        {"http://127.8.9.10/chat/completions", true},          {"http://[::1]:8000/chat/completions", true},
        {"http://localhost:8000/chat/completions", true},      {"http://localhost.example.com/chat/completions", false},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(keyMayTravelTo(QUrl(QString::fromLatin1(url))), expected) << url;
}

TEST(AiConfig, ConfiguredAndPresetProvider)
{
    EXPECT_FALSE(AiConfig{}.isConfigured());
    // A key of spaces counts as no key, and in the next check a blank address counts as no
    // address.
    EXPECT_FALSE((AiConfig{.enabled = true, .apiKey = u"  "_s}.isConfigured()));
    EXPECT_FALSE((AiConfig{.enabled = true, .baseUrl = u" "_s, .apiKey = u"k"_s}.isConfigured()));
    // No address is given here, so the member's default must be usable by itself.
    EXPECT_TRUE((AiConfig{.enabled = true, .apiKey = u"k"_s}.isConfigured()));
    // A match in either the model name or the address is enough, and case is ignored.
    EXPECT_TRUE((AiConfig{.baseUrl = u"https://x"_s, .model = u"Qwen-Max"_s}.isPresetProvider()));
    EXPECT_TRUE((AiConfig{.baseUrl = u"https://QianWen.example"_s, .model = u"m"_s}.isPresetProvider()));
    EXPECT_FALSE((AiConfig{.baseUrl = u"https://x"_s, .model = u"gpt"_s}.isPresetProvider()));
}

// The object is found inside a code fence, between words of prose or within an array. After that a
// bad value has one of two outcomes: text that makes no sense empties its field, while a title,
// date or location of the wrong JSON type fails the whole answer.
TEST(AiParse, AnswersAreUnwrappedAndFieldsValidated)
{
    struct Case {
        const char* name;
        QString content;
        // Fields a row leaves out are expected to be empty, so a row that lists only type and
        // title also asserts that the bad date or time was dropped.
        AiPick expected;
    };
    // Unknown or missing types fall back to plan. Times need two-digit minutes: 9:05 is padded to
    // 09:05, but 9:5 is dropped. Null counts as missing, and items that aren't an array are
    // ignored rather than failing the answer. In the long list the blank and the number 2 are
    // skipped first; of the nine texts that remain, the first eight are kept, so "10" falls away.
    const Case cases[] = {
        {"bare object",
         uR"({"type":"plan","title":"开会","date":"2024-03-06","time":"14:00","endTime":"15:30","location":"三楼"})"_s,
         {.type = u"plan"_s,
          .title = u"开会"_s,
          .date = u"2024-03-06"_s,
          .time = u"14:00"_s,
          .endTime = u"15:30"_s,
          .location = u"三楼"_s}},
        {"fenced with a language tag",
         u"```json\n{\"type\":\"habit\",\"title\":\"跑步\"}\n```"_s,
         {.type = u"habit"_s, .title = u"跑步"_s}},
        {"prose around the object",
         u"好的：{\"type\":\"list\",\"title\":\"买菜\",\"items\":[\"牛奶\",\"鸡蛋\"]} 以上"_s,
         {.type = u"list"_s, .title = u"买菜"_s, .items = {u"牛奶"_s, u"鸡蛋"_s}}},
        {"birthday in capitals",
         uR"({"type":"BIRTHDAY","title":"妈妈生日"})"_s,
         {.type = u"countdown"_s, .title = u"妈妈生日"_s}},
        {"chinese type word", uR"({"type":"纪念日","title":"相识"})"_s, {.type = u"countdown"_s, .title = u"相识"_s}},
        {"unknown type", uR"({"type":"meeting","title":"a"})"_s, {.type = u"plan"_s, .title = u"a"_s}},
        {"missing type", uR"({"title":"a"})"_s, {.type = u"plan"_s, .title = u"a"_s}},
        {"empty title takes the input", uR"({"title":" "})"_s, {.type = u"plan"_s, .title = u"明天下午开会"_s}},
        {"30th of February", uR"({"title":"a","date":"2024-02-30"})"_s, {.type = u"plan"_s, .title = u"a"_s}},
        {"13th month", uR"({"title":"a","date":"2024-13-01"})"_s, {.type = u"plan"_s, .title = u"a"_s}},
        {"leap day",
         uR"({"title":"a","date":"2024-02-29"})"_s,
         {.type = u"plan"_s, .title = u"a"_s, .date = u"2024-02-29"_s}},
        {"full-width digits",
         u"{\"title\":\"a\",\"date\":\"２０２４-０３-０６\",\"time\":\"９:００\"}"_s,
         {.type = u"plan"_s, .title = u"a"_s}},
        {"tomorrow with a full stop",
         uR"({"title":"a","date":"明天。"})"_s,
         {.type = u"plan"_s, .title = u"a"_s, .date = u"2024-03-06"_s}},
        {"today", uR"({"title":"a","date":"今日"})"_s, {.type = u"plan"_s, .title = u"a"_s, .date = u"2024-03-05"_s}},
        {"day after tomorrow",
         uR"({"title":"a","date":" 后天 "})"_s,
         {.type = u"plan"_s, .title = u"a"_s, .date = u"2024-03-07"_s}},
        {"next monday is left to the model",
         uR"({"title":"a","date":"下周一"})"_s,
         {.type = u"plan"_s, .title = u"a"_s}},
        {"one-digit hour",
         uR"({"title":"a","time":"9:05","endTime":"23:59"})"_s,
         {.type = u"plan"_s, .title = u"a"_s, .time = u"09:05"_s, .endTime = u"23:59"_s}},
        {"impossible times",
         uR"({"title":"a","time":"24:00","endTime":"25:70"})"_s,
         {.type = u"plan"_s, .title = u"a"_s}},
        {"times in words",
         uR"({"title":"a","time":"下午三点","endTime":"9:5"})"_s,
         {.type = u"plan"_s, .title = u"a"_s}},
        {"null fields",
         uR"({"title":"a","date":null,"time":null,"location":null})"_s,
         {.type = u"plan"_s, .title = u"a"_s}},
        {"items kept in order, at most eight",
         uR"({"type":"list","title":"a","items":["1"," ",2,"3","4","5","6","7","8","9","10"]})"_s,
         {.type = u"list"_s,
          .title = u"a"_s,
          .items = {u"1"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}}},
        {"items not an array", uR"({"title":"a","items":"milk"})"_s, {.type = u"plan"_s, .title = u"a"_s}},
        {"blank answer", u"  "_s, AiPick::failure(u"AI 未返回结果"_s)},
        {"no object", u"抱歉，我不明白"_s, AiPick::failure(u"AI 返回内容无法解析"_s)},
        {"an array", uR"([{"title":"a"}])"_s, {.type = u"plan"_s, .title = u"a"_s}},
        {"title of another type", uR"({"title":42})"_s, AiPick::failure(u"type failure"_s)},
        {"date of another type", uR"({"title":"a","date":20240306})"_s, AiPick::failure(u"type failure"_s)},
        {"location of another type", uR"({"title":"a","location":{"x":1}})"_s, AiPick::failure(u"type failure"_s)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.content), c.expected) << c.name;
}

TEST(AiParse, NothingToShowWhenTitleAndInputAreEmpty)
{
    // A blank title normally takes the input, but this input is blank too, so nothing is left to
    // show and the parser reports its own error.
    EXPECT_EQ(parsed(uR"({"title":""})"_s, u" "_s), AiPick::failure(u"AI 未能识别出内容"_s));
}

TEST(AiParse, LongTitlesAreCutOnWholeCharacters)
{
    const QString forty = QString(40, u'长');
    const QString emoji = u"😀"_s; // two UTF-16 units
    // 31 characters in 33 UTF-16 units. The cut to 30 characters keeps one whole emoji and so
    // yields 31 units; a cut at 30 units would leave half of it.
    const QString emojiTitle = QString(29, u'a') + emoji + emoji;
    struct Case {
        QString title;
        QString expected;
    };
    // The last row has 15 emoji and 20 letters, 35 characters in all, and keeps 15 of each.
    // QString can repeat only a single UTF-16 unit, so a run of null characters is built first and
    // each one is replaced by the emoji.
    const Case cases[] = {
        {forty, QString(30, u'长')},
        {QString(30, u'a'), QString(30, u'a')},
        {emojiTitle, QString(29, u'a') + emoji},
        {QString(15, QChar(0)).replace(QChar(0), emoji) + QString(20, u'b'),
         QString(15, QChar(0)).replace(QChar(0), emoji) + QString(15, u'b')},
    };
    for (const Case& c : cases) {
        // The title goes into the JSON unescaped, which works as long as no row contains a quote,
        // a backslash or a control character.
        const QString content = uR"({"title":")"_s + c.title + u"\"}"_s;
        EXPECT_EQ(parsed(content).title, c.expected);
    }
    // Both helpers count characters, not units: one emoji is two units long but counts as one.
    EXPECT_EQ(leftCharacters(emoji + emoji, 1), emoji);
    EXPECT_EQ(characterCount(emoji + u"a"_s), 2);
}

TEST(AiHttpError, StatusHintAndMaskedDetail)
{
    const QString key = u"sk-secret-123"_s;
    const QString long200 = QString(200, u'x');
    struct Case {
        int status;
        QByteArray body;
        QString expected;
    };
    // The detail is taken from error.message, from error itself when it is text, or from a
    // top-level message. It is trimmed, the key in it becomes ***, and 200 letters are cut to 120
    // plus an ellipsis. A body that isn't JSON, or a message that isn't text, leaves just the
    // status and its hint; 400 and 302 have no hint.
    const Case cases[] = {
        {401, R"({"error":{"message":"bad key sk-secret-123"}})",
         u"AI 服务返回错误（HTTP 401）（Key 无效或未授权）：bad key ***"_s},
        {403, R"({"error":"forbidden"})", u"AI 服务返回错误（HTTP 403）（无权限）：forbidden"_s},
        {404, R"({"message":" no model "})", u"AI 服务返回错误（HTTP 404）（接口地址或模型不存在）：no model"_s},
        {429, "{}", u"AI 服务返回错误（HTTP 429）（请求过于频繁或额度不足）"_s},
        {400, "<html>", u"AI 服务返回错误（HTTP 400）"_s},
        {503, R"({"error":{"message":7}})", u"AI 服务返回错误（HTTP 503）（服务端异常）"_s},
        {500, "{\"error\":\"" + long200.toUtf8() + "\"}",
         u"AI 服务返回错误（HTTP 500）（服务端异常）："_s + QString(120, u'x') + u"…"_s},
        {302, "", u"AI 服务返回错误（HTTP 302）"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AiService::_httpError(c.status, c.body, key), c.expected) << c.status;
}

TEST(AiPrompt, EndsWithTheCurrentTime)
{
    EXPECT_TRUE(AiService::systemPrompt(now).endsWith(u"当前时间：2024-03-05 星期二 10:30。"_s));
    // A second moment pins the zero padding of hour and minute and the name used for Sunday.
    EXPECT_TRUE(AiService::systemPrompt(shanghaiTime(2024, 3, 10, 8, 5)).endsWith(u"2024-03-10 星期日 08:05。"_s));
}

} // namespace
