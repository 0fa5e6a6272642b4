/*
 * Turns one sentence into a structured pick through a chat-completions provider, and tests a
 * provider's settings over the same request path. Both calls fill a ChatCall and hand it to
 * _chatCompletion, which repeats _chatOnce while the outcome is retryable; the reply is unpacked
 * after that. Helpers in the unnamed namespace tidy the single fields of the model's answer.
 * Running tasks read the service's limits and proxy, so the service must outlive them.
 */
#include "ai/ai_service.h"

#include "ai/ai_text.h"
#include "net/bounded_fetch.h"
#include "util/clock.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString badAddress = u"接口地址格式不正确，需要以 http:// 或 https:// 开头"_s;
const QString keyNeedsHttps = u"为保护 API Key，接口地址需要以 https:// 开头（本机地址除外）"_s;
const QString unreadableReply = u"AI 服务返回内容无法解析"_s;
const QString noResult = u"AI 未返回结果"_s;
const QString recognitionFailed = u"AI 识别失败，请稍后再试"_s;

// The prompt asks for titles of at most 20 characters; up to 30 are kept when the model writes
// more.
constexpr qsizetype maxTitleCharacters = 30;
constexpr qsizetype maxDetailCharacters = 120;
constexpr qsizetype maxItems = 8;

// An array or a bare value at the top level counts as no object, just like a syntax error.
std::optional<QJsonObject> jsonObjectOf(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A text field of the answer: empty when missing or null, none when of another type.
std::optional<QString> textField(const QJsonObject& answer, QLatin1StringView name)
{
    const QJsonValue value = answer.value(name);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString().trimmed();
}

// Maps English and Chinese synonyms in any letter case to the four kinds, so " Birthday" gives
// "countdown". An unknown or empty type becomes a plan instead of failing the answer.
QString pickType(const QString& raw)
{
    const QString type = raw.trimmed().toLower();
    static const QStringList countdown{u"countdown"_s, u"anniversary"_s, u"birthday"_s, u"倒数日"_s, u"纪念日"_s};
    static const QStringList habit{u"habit"_s, u"习惯"_s};
    static const QStringList list{u"list"_s, u"shopping"_s, u"todo"_s, u"清单"_s};
    if (countdown.contains(type))
        return u"countdown"_s;
    if (habit.contains(type))
        return u"habit"_s;
    if (list.contains(type))
        return u"list"_s;
    return u"plan"_s;
}

// A real calendar day as "yyyy-MM-dd", or the words for today and the next two days, counted in
// calendar days.
QString pickDate(const QString& raw, const QDateTime& now)
{
    if (raw.isEmpty())
        return {};
    static const QRegularExpression dayKey(u"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"_s);
    if (dayKey.match(raw).hasMatch()) {
        // The pattern settles only the shape, so "2025-02-30" gets this far; it is no valid day
        // and gives an empty date.
        const QDate day = QDate::fromString(raw, u"yyyy-MM-dd"_s);
        return day.isValid() && day.toString(u"yyyy-MM-dd"_s) == raw ? raw : QString();
    }
    QString word = raw;
    // Whitespace and punctuation are dropped first, so "明天。" still counts as tomorrow.
    word.remove(QRegularExpression(u"[\\s。，,.]"_s));
    int offset = -1;
    if (word == u"今天"_s || word == u"今日"_s)
        offset = 0;
    else if (word == u"明天"_s || word == u"明日"_s)
        offset = 1;
    else if (word == u"后天"_s)
        offset = 2;
    // On 2025-01-31 the word "后天" gives "2025-02-02". Other words leave the offset at -1 and give
    // an empty date.
    return offset < 0 ? QString() : now.date().addDays(offset).toString(u"yyyy-MM-dd"_s);
}

QString pickTime(const QString& raw)
{
    // A one-digit hour is accepted and padded, so "9:05" becomes "09:05"; "9:5" fails the pattern
    // and "24:00" the range check, and both give an empty time.
    static const QRegularExpression clock(u"^([0-9]{1,2}):([0-9]{2})$"_s);
    const QRegularExpressionMatch match = clock.match(raw);
    if (!match.hasMatch())
        return {};
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return {};
    return u"%1:%2"_s.arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
}

} // namespace

AiService::AiService(ConfigLoader loadConfig, AiLimits limits) : _loadConfig(std::move(loadConfig)), _limits(limits) {}

QByteArray AiService::requestBody(const ChatCall& call)
{
    // Qt's JSON objects sort their members; the provider reads them in any order, but the body is
    // written by hand to keep the documented order.
    const auto text = [](const QJsonValue& value) {
        // A JSON document holds an array or an object at its top level, so the value is wrapped in
        // a one-element array and the outer brackets are cut off again. That leaves a text with
        // its quotes and escapes in place.
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    };
    QByteArray body = "{\"model\":" + text(call.config.model) + ",\"messages\":" + text(call.messages)
                      + ",\"temperature\":" + text(call.temperature) + ",\"max_tokens\":" + text(call.maxTokens);
    if (call.jsonMode)
        body += ",\"response_format\":{\"type\":\"json_object\"}";
    if (call.config.isPresetProvider())
        body += ",\"enable_thinking\":false";
    return body + '}';
}

// Makes a single attempt. A reply is set only on success; otherwise the message is meant for the
// user and the flag tells _chatCompletion whether to try again. The address and key checks come
// before the request is built, so a refused address never receives the key.
QCoro::Task<AiService::ChatOutcome> AiService::_chatOnce(ChatCall call)
{
    const std::optional<QUrl> endpoint = call.config.endpoint();
    if (!endpoint)
        co_return ChatOutcome{std::nullopt, badAddress, false};
    if (!keyMayTravelTo(*endpoint))
        co_return ChatOutcome{std::nullopt, keyNeedsHttps, false};

    QNetworkAccessManager client;
    client.setProxy(_proxy);
    QNetworkRequest request(*endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("Authorization", "Bearer " + call.config.apiKey.toUtf8());
    // Connecting and waiting for the reply are limited per call, because a test gives up sooner
    // than a recognition (by default 10 s and 20 s against 15 s and 60 s). The body limits are
    // shared.
    const FetchLimits limits{
        .open = call.connectLimit, .headers = call.replyLimit, .body = _limits.body, .maxBytes = _limits.maxReplyBytes};
    const FetchResult result = co_await boundedFetch(client, request, "POST", requestBody(call), limits);
    switch (result.failure) {
    case FetchResult::Failure::none: break;
    case FetchResult::Failure::timeout:
        co_return ChatOutcome{std::nullopt, u"AI 服务连接超时，请检查接口地址与网络"_s, true};
    case FetchResult::Failure::tooLarge: co_return ChatOutcome{std::nullopt, unreadableReply, false};
    case FetchResult::Failure::status:
    case FetchResult::Failure::transport:
        co_return ChatOutcome{std::nullopt, u"网络请求失败，请检查接口地址与网络"_s, true};
    }
    // A status outside 200 to 299 is an error, but only 429 and 500 upwards are retried; a 401 or
    // 404 ends the call at once.
    if (result.status < 200 || result.status > 299)
        co_return ChatOutcome{std::nullopt, _httpError(result.status, result.body, call.config.apiKey),
                              result.status == 429 || result.status >= 500};
    std::optional<QJsonObject> reply = strictJsonObject(result.body);
    if (!reply)
        co_return ChatOutcome{std::nullopt, unreadableReply, false};
    co_return ChatOutcome{std::move(reply), {}, false};
}

// Makes at most three attempts: the first, then one after each delay, by default 1 s and 2 s. A
// reply or a final failure stops the loop early; otherwise the last attempt's message is the one
// the user sees. Each attempt gets its own copy of the call, so the same request is sent again.
QCoro::Task<AiService::ChatOutcome> AiService::_chatCompletion(ChatCall call)
{
    const std::chrono::milliseconds delays[] = {_limits.firstRetryDelay, _limits.secondRetryDelay};
    ChatOutcome outcome = co_await _chatOnce(call);
    for (const std::chrono::milliseconds delay : delays) {
        if (outcome.reply || !outcome.retryable)
            break;
        co_await QCoro::sleepFor(delay);
        outcome = co_await _chatOnce(call);
    }
    co_return outcome;
}

QCoro::Task<AiPick> AiService::recognize(QString text)
{
    const QString input = text.trimmed();
    if (input.isEmpty())
        co_return AiPick::failure(u"请先在输入框输入内容"_s);
    const AiConfig config = co_await _loadConfig();
    if (!config.isConfigured())
        co_return AiPick::failure(u"AI 未启用：到「我的 → AI 助手」填写接口地址与 Key"_s);

    // One moment serves both the prompt and the reading of the answer. If midnight passes during
    // the request, "明天" is still counted from the day the model was told.
    const QDateTime now = Clock::current().now();
    ChatCall call{.config = config,
                  .messages = QJsonArray{QJsonObject{{u"role"_s, u"system"_s}, {u"content"_s, systemPrompt(now)}},
                                         QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, input}}},
                  .temperature = 0.2,
                  .maxTokens = 400,
                  .replyLimit = _limits.recognizeReply,
                  .connectLimit = _limits.recognizeConnect,
                  .jsonMode = true};
    const ChatOutcome outcome = co_await _chatCompletion(std::move(call));
    if (!outcome.reply)
        co_return AiPick::failure(outcome.message);

    // From here on, missing, null or blank parts mean no result, as does a first choice or a
    // message that is not an object. Choices that are no array, or content that is no text, mean a
    // failed recognition.
    const QJsonValue choices = outcome.reply->value("choices"_L1);
    if (choices.isUndefined() || choices.isNull())
        co_return AiPick::failure(noResult);
    if (!choices.isArray())
        co_return AiPick::failure(recognitionFailed);
    const QJsonArray list = choices.toArray();
    if (list.isEmpty() || !list.first().isObject())
        co_return AiPick::failure(noResult);
    const QJsonValue message = list.first().toObject().value("message"_L1);
    if (!message.isObject() || !message.toObject().contains("content"_L1))
        co_return AiPick::failure(noResult);
    const QJsonValue content = message.toObject().value("content"_L1);
    if (content.isNull())
        co_return AiPick::failure(noResult);
    if (!content.isString())
        co_return AiPick::failure(recognitionFailed);
    if (content.toString().trimmed().isEmpty())
        co_return AiPick::failure(noResult);
    const std::optional<AiPick> pick = parseRecognition(content.toString(), input, now);
    // A pick that carries its own error passes through unchanged; only a missing pick gets the
    // general message.
    co_return pick.value_or(AiPick::failure(recognitionFailed));
}

// Works in three stages: strip a Markdown fence, find the JSON object, then check and tidy its
// fields. It uses no service state, so the same arguments give the same pick.
std::optional<AiPick> AiService::parseRecognition(const QString& content, const QString& input, const QDateTime& now)
{
    QString text = content.trimmed();
    if (text.isEmpty())
        return AiPick::failure(noResult);
    if (text.startsWith(u"```"_s)) {
        // The opening marker goes together with its language word, so "```json {...} ```" is
        // reduced to the object alone.
        static const QRegularExpression fence(u"^```[A-Za-z]*\\s*"_s);
        text.remove(fence);
        text.remove(u"```"_s);
        text = text.trimmed();
    }
    std::optional<QJsonObject> answer = jsonObjectOf(text);
    if (!answer) {
        // Second try for an object with words around it: everything from the first "{" to the last
        // "}". Two separate objects would be taken as one piece, which does not parse.
        const qsizetype open = text.indexOf(u'{');
        const qsizetype close = text.lastIndexOf(u'}');
        if (open >= 0 && close > open)
            answer = jsonObjectOf(text.mid(open, close - open + 1));
    }
    if (!answer)
        return AiPick::failure(u"AI 返回内容无法解析"_s);

    const std::optional<QString> title = textField(*answer, "title"_L1);
    const std::optional<QString> date = textField(*answer, "date"_L1);
    const std::optional<QString> time = textField(*answer, "time"_L1);
    const std::optional<QString> endTime = textField(*answer, "endTime"_L1);
    const std::optional<QString> location = textField(*answer, "location"_L1);
    // One field of the wrong type, such as a numeric time, rejects the whole answer. The type and
    // the items below are treated more leniently.
    if (!title || !date || !time || !endTime || !location)
        return std::nullopt;

    AiPick pick;
    const QJsonValue type = answer->value("type"_L1);
    // A number becomes its digits and other non-texts become empty; neither is a known word, so
    // both end as "plan".
    pick.type = pickType(type.isString()   ? type.toString()
                         : type.isDouble() ? QString::number(type.toDouble())
                                           : QString());
    // Without a title the user's own sentence stands in, cut to the same length below; the pick
    // fails only when that is blank too.
    pick.title = title->isEmpty() ? input.trimmed() : *title;
    if (pick.title.isEmpty())
        return AiPick::failure(u"AI 未能识别出内容"_s);
    pick.title = leftCharacters(pick.title, maxTitleCharacters);
    // A date or time that cannot be read becomes empty, and the rest of the pick is kept.
    pick.date = pickDate(*date, now);
    pick.time = pickTime(*time);
    pick.endTime = pickTime(*endTime);
    pick.location = *location;
    const QJsonValue items = answer->value("items"_L1);
    // Anything but an array leaves the items empty. Blank entries and non-texts are skipped and do
    // not count towards the limit.
    if (items.isArray()) {
        for (const QJsonValue& item : items.toArray()) {
            const QString entry = item.isString() ? item.toString().trimmed() : QString();
            if (!entry.isEmpty())
                pick.items.append(entry);
            if (pick.items.size() == maxItems)
                break;
        }
    }
    return pick;
}

// Joins the status, a hint and the provider's own detail, which is looked for in "error.message",
// then in "error" as text, then in "message". A 502 with an HTML page has no such detail and shows
// only the status and the hint.
QString AiService::_httpError(int status, const QByteArray& body, const QString& apiKey)
{
    QString detail;
    if (const std::optional<QJsonObject> json = jsonObjectOf(QString::fromUtf8(body))) {
        const QJsonValue error = json->value("error"_L1);
        const QJsonValue nested = error.toObject().value("message"_L1);
        if (error.isObject() && nested.isString())
            detail = nested.toString();
        else if (error.isString())
            detail = error.toString();
        else if (json->value("message"_L1).isString())
            detail = json->value("message"_L1).toString();
        detail = detail.trimmed();
    }
    // A provider may quote the key in its error text. Masking comes before the cut, since a key
    // cut in half would no longer match and its first part would be shown. An empty key is skipped
    // because replacing an empty text would put stars around every character.
    const QString key = apiKey.trimmed();
    if (!key.isEmpty())
        detail.replace(key, u"***"_s);
    if (characterCount(detail) > maxDetailCharacters)
        detail = leftCharacters(detail, maxDetailCharacters) + u"…"_s;

    QString hint;
    switch (status) {
    case 401: hint = u"（Key 无效或未授权）"_s; break;
    case 403: hint = u"（无权限）"_s; break;
    case 404: hint = u"（接口地址或模型不存在）"_s; break;
    case 429: hint = u"（请求过于频繁或额度不足）"_s; break;
    default: hint = status >= 500 ? u"（服务端异常）"_s : QString(); break;
    }
    QString text = u"AI 服务返回错误（HTTP %1）"_s.arg(status) + hint;
    if (!detail.isEmpty())
        text += u"："_s + detail;
    return text;
}

// Works on its own copy of the configuration, so trimming here changes nothing on the caller's
// side. The enabled switch is not consulted, which lets settings be tested while the feature is
// off.
QCoro::Task<AiTestResult> AiService::testConnection(AiConfig config)
{
    if (config.baseUrl.trimmed().isEmpty())
        co_return AiTestResult{u"请先填写接口地址"_s};
    config.apiKey = config.apiKey.trimmed();
    if (config.apiKey.isEmpty())
        co_return AiTestResult{u"请先填写 API Key"_s};
    config.model = config.model.trimmed();
    if (config.model.isEmpty())
        config.model = AiConfig::defaultModel();
    if (!config.endpoint())
        co_return AiTestResult{badAddress};

    // Copied out because the configuration is moved into the call, while the success message still
    // names the model.
    const QString model = config.model;
    ChatCall call{.config = std::move(config),
                  .messages = QJsonArray{QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, u"ping"_s}}},
                  .temperature = 0,
                  .maxTokens = 8,
                  .replyLimit = _limits.testReply,
                  .connectLimit = _limits.testConnect,
                  .jsonMode = false};
    ChatOutcome outcome;
    try {
        outcome = co_await _chatCompletion(std::move(call));
    } catch (...) {
        // The test never fails towards the settings screen; whatever went wrong is said so.
        co_return AiTestResult{u"连接失败，请检查网络与接口地址"_s};
    }
    if (!outcome.reply)
        co_return AiTestResult{outcome.message};
    const QJsonValue choices = outcome.reply->value("choices"_L1);
    // A non-empty choices array is enough for success; what the model answered to the ping is not
    // read.
    if (choices.isArray() && !choices.toArray().isEmpty())
        co_return AiTestResult{u"连接成功："_s + model + u" 已能正常返回"_s};
    co_return AiTestResult{u"接口可访问，但返回内容不含 choices，请确认是 OpenAI 兼容服务"_s};
}

// The field names and formats asked for here are the ones parseRecognition reads, so the two must
// change together. The current time closes the prompt because the model has to work out phrases
// such as "下周三" itself; pickDate knows only the words for today and the next two days.
QString AiService::systemPrompt(const QDateTime& now)
{
    static const QString weekdays[] = {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s};
    // The day of the week runs from 1 for Monday to 7 for Sunday, so Sunday takes weekdays[6],
    // "日". The date passed in must be valid, as an invalid one has day 0.
    const QString when = now.date().toString(u"yyyy-MM-dd"_s) + u" 星期"_s + weekdays[now.date().dayOfWeek() - 1] + u' '
                         + now.time().toString(u"HH:mm"_s);
    return u"你是「Veyra」App 的日程信息提取器。请把用户的一句话转换成 JSON，只输出一个 JSON 对象，"
           "不要输出 markdown 或任何解释。字段定义：\n"
           "- type：plan（具体要做的事）、countdown（纪念日、倒数日、生日）、habit（每天或每周重复的习惯）、"
           "list（购物或待办清单条目）之一；\n"
           "- title：简洁的标题，不含时间词，保留关键信息，最多 20 个字，不要编造；习惯的标题也不含"
           "“每天”“每周”等频率词和“30 分钟”之类的时长；\n"
           "- date：\"YYYY-MM-DD\"，没说日期时为空字符串；今天、明天、后天、本周或下周的星期几、月底、"
           "下个月某日等相对日期按当前时间换算；只给出月日的倒数日取今年的日期，已过则取明年；\n"
           "- time：24 小时制 \"HH:mm\"，没说时刻时为空字符串；上午、下午、晚上等要换算；时间段取开始时间；\n"
           "- endTime：\"HH:mm\" 或空字符串（例如 3 点到 5 点这样的时间段）；\n"
           "- location：地点或空字符串；\n"
           "- items：文本数组；list 类型把每样要买或要做的东西各列为一项（买牛奶和鸡蛋得到“牛奶”“鸡蛋”两项）；"
           "其他类型为空数组。\n"
           "规则：绝不编造日期、时间或地点；不确定的字段一律为空字符串。\n"
           "当前时间："_s
           + when + u"。"_s;
}

} // namespace veyra
