/*
 * Edits a draft of the AI settings and hands it to the quick-entry service for testing or saving.
 * The cached configuration fills the draft at once; the stored one arrives asynchronously and
 * replaces only what was not typed meanwhile. Testing and saving wait for that load. The saved key
 * follows the saved address, so changing the address drops an untouched key from the draft.
 */
#include "profile/ai_settings_controller.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// The preset provider's keys look like this.
const QString keyPrefix = u"sk-"_s;

} // namespace

AiSettingsController::AiSettingsController(QObject* parent) : QObject(parent) {}

void AiSettingsController::setAiQuickEntry(AiQuickEntry* ai)
{
    if (_ai == ai)
        return;
    _ai = ai;
    emit aiQuickEntryChanged();
    if (!_ai)
        return;
    _draft = _ai->cachedConfig();
    // Marks of earlier typing belong to the previous source and would block its successor's
    // values.
    _typed = {};
    emit draftChanged();
    // The exchange clears the flag and signals only if it was set.
    if (std::exchange(_ready, false))
        emit readyChanged();
    (void)takeSaved();
}

QCoro::Task<void> AiSettingsController::takeSaved()
{
    QPointer<AiSettingsController> self(this);
    const QPointer<AiQuickEntry> reading = _ai;
    const AiConfig saved = co_await reading->loadConfig();
    // During the await the controller may be destroyed or given another source; a late answer must
    // then not touch the draft. `self` is tested first because `_ai` is a member.
    if (!self || _ai != reading)
        co_return;
    if (!_typed.enabled)
        _draft.enabled = saved.enabled;
    // A typed address survives the load unless it is blank, in which case the saved one fills it.
    if (!_typed.baseUrl || _draft.baseUrl.trimmed().isEmpty())
        _draft.baseUrl = saved.baseUrl;
    if (!_typed.model || _draft.model.trimmed().isEmpty())
        _draft.model = saved.model;
    _saved = saved;
    // The key comes last because its lookup compares the final draft address with the `_saved`
    // value set just above.
    if (!_typed.apiKey || _draft.apiKey.isEmpty())
        _draft.apiKey = savedKeyFor(_draft.baseUrl);
    emit draftChanged();
    _ready = true;
    emit readyChanged();
}

// Normalises the address as a save would before comparing, so spellings that are stored alike
// match. Any other address gets an empty key.
QString AiSettingsController::savedKeyFor(const QString& baseUrl) const
{
    return AiConfig{.baseUrl = baseUrl}.asSaved().baseUrl == _saved.baseUrl ? _saved.apiKey : QString();
}

void AiSettingsController::setEnabled(bool enabled)
{
    // Marked before the comparison, so setting the value already shown still counts as a choice
    // and the load leaves it alone.
    _typed.enabled = true;
    if (_draft.enabled == enabled)
        return;
    _draft.enabled = enabled;
    emit draftChanged();
}

void AiSettingsController::setBaseUrl(const QString& baseUrl)
{
    _typed.baseUrl = true;
    if (_draft.baseUrl == baseUrl)
        return;
    _draft.baseUrl = baseUrl;
    // The saved key belongs to the saved address: neither a test nor a save takes it elsewhere.
    if (_ready && !_typed.apiKey)
        _draft.apiKey = savedKeyFor(baseUrl);
    // With a key saved for address A, switching to B empties an untouched draft key, and returning
    // to A restores it.
    emit draftChanged();
}

void AiSettingsController::setModel(const QString& model)
{
    _typed.model = true;
    if (_draft.model == model)
        return;
    _draft.model = model;
    emit draftChanged();
}

void AiSettingsController::setApiKey(const QString& apiKey)
{
    _typed.apiKey = true;
    if (_draft.apiKey == apiKey)
        return;
    _draft.apiKey = apiKey;
    emit draftChanged();
}

// True when a saved key exists but was left out because the draft names another address; typing in
// the key field ends this.
bool AiSettingsController::keyWithheld() const
{
    return _ready && !_typed.apiKey && !_saved.apiKey.isEmpty() && savedKeyFor(_draft.baseUrl).isEmpty();
}

QString AiSettingsController::keyHint() { return keyPrefix + u"…"_s; }

QVariantList AiSettingsController::presets()
{
    const auto preset
        = [](const QString& name, const QString& baseUrl, const QString& model, const QString& note = {}) {
              return QVariantMap{{u"name"_s, name}, {u"baseUrl"_s, baseUrl}, {u"model"_s, model}, {u"note"_s, note}};
          };
    return {
        preset(u"千问（默认）"_s, AiConfig::defaultBaseUrl(), AiConfig::defaultModel(),
               u"（Key 形如 "_s + keyHint() + u"）"_s),
        preset(u"OpenAI"_s, u"https://api.openai.com/v1"_s, u"gpt-4o-mini"_s),
        preset(u"DeepSeek"_s, u"https://api.deepseek.com/v1"_s, u"deepseek-chat"_s),
        preset(u"智谱 GLM"_s, u"https://open.bigmodel.cn/api/paas/v4"_s, u"glm-4.5-flash"_s),
    };
}

void AiSettingsController::test()
{
    if (_testing || !_ready || !_ai)
        return;
    (void)runTest();
}

QCoro::Task<void> AiSettingsController::runTest()
{
    // Set before the first suspension, so a second test or a save is turned away until the result
    // arrives.
    _testing = true;
    emit testingChanged();
    QPointer<AiSettingsController> self(this);
    const AiTestResult result = co_await _ai->testConnection(_draft);
    if (!self)
        co_return;
    _testing = false;
    emit testingChanged();
    emit toastRequested(result.message);
}

void AiSettingsController::save()
{
    if (_testing || !_ready || !_ai)
        return;
    (void)runSave();
}

QCoro::Task<void> AiSettingsController::runSave()
{
    // A copy, because the fields can still be edited during the save and the checks below must
    // judge what was sent.
    const AiConfig draft = _draft;
    QPointer<AiSettingsController> self(this);
    const bool keyKept = co_await _ai->saveConfig(draft);
    if (!self)
        co_return;
    // As stored: a blank base address is the preset one, and the key is trimmed.
    const AiConfig saved = draft.asSaved();
    // This check follows the save, so an incomplete configuration has already been handed over;
    // the message replaces the close request. With the feature disabled, missing parts are
    // accepted.
    if (draft.enabled && (!saved.endpoint() || saved.apiKey.isEmpty())) {
        emit toastRequested(incompleteText);
        co_return;
    }
    // A key that was not kept earns a message, but the settings still close.
    if (!keyKept)
        emit toastRequested(keyNotKeptText);
    emit closeRequested();
}

} // namespace veyra
