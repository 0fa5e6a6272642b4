#pragma once

#include "ai/ai_quick_entry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The AI settings sheet: the switch and the three fields as typed (the draft), a test of the draft
// before it is saved, and the save. The fields start from the settings known at once; the saved
// settings, read when the sheet opens, replace what was not typed (and what was typed blank), so
// typing is never lost. Until that read is in, neither a test nor a save starts: a draft still
// holding the defaults would otherwise store the saved key with the default provider's address.
// The saved key stays in the draft only while the address is the one it was saved with.
class AiSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AiQuickEntry* aiQuickEntry READ aiQuickEntry WRITE setAiQuickEntry NOTIFY aiQuickEntryChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY draftChanged)
    Q_PROPERTY(QString baseUrl READ baseUrl WRITE setBaseUrl NOTIFY draftChanged)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY draftChanged)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY draftChanged)
    // The saved key is held back from the draft, as the address is no longer the one it was saved
    // with: the key field says so in place of its help.
    Q_PROPERTY(bool keyWithheld READ keyWithheld NOTIFY draftChanged)
    // The key field's help: where the key is kept, or why the saved one is held back.
    Q_PROPERTY(QString keyHelp READ keyHelp NOTIFY draftChanged)
    // A connection test is under way; neither a second test nor a save starts meanwhile.
    Q_PROPERTY(bool testing READ testing NOTIFY testingChanged)
    // The saved settings have been read into the draft; testing and saving wait for it.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString baseUrlHint READ baseUrlHint CONSTANT)
    Q_PROPERTY(QString keyHint READ keyHint CONSTANT)
    // The common providers, each {name, baseUrl, model, note}, the preset one first.
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)

public:
    static inline const QString incompleteText = QStringLiteral("已保存；启用 AI 还需要接口地址与 API Key");
    static inline const QString keyHelpText = QStringLiteral("只存本机，留空则不启用");
    static inline const QString keyWithheldText = QStringLiteral("已保存的 Key 只发往原接口地址，请为新地址填写");
    static inline const QString keyNotKeptText = QStringLiteral("已保存；系统钥匙串不可用，API Key 只在本次运行有效");

    explicit AiSettingsController(QObject* parent = nullptr);

    [[nodiscard]] AiQuickEntry* aiQuickEntry() const { return _ai; }
    void setAiQuickEntry(AiQuickEntry* ai);
    [[nodiscard]] bool enabled() const { return _draft.enabled; }
    void setEnabled(bool enabled);
    [[nodiscard]] QString baseUrl() const { return _draft.baseUrl; }
    void setBaseUrl(const QString& baseUrl);
    [[nodiscard]] QString model() const { return _draft.model; }
    void setModel(const QString& model);
    [[nodiscard]] QString apiKey() const { return _draft.apiKey; }
    void setApiKey(const QString& apiKey);
    [[nodiscard]] bool keyWithheld() const;
    [[nodiscard]] QString keyHelp() const { return keyWithheld() ? keyWithheldText : keyHelpText; }
    [[nodiscard]] bool testing() const { return _testing; }
    [[nodiscard]] bool ready() const { return _ready; }
    [[nodiscard]] static QString baseUrlHint() { return AiConfig::defaultBaseUrl(); }
    [[nodiscard]] static QString keyHint();
    [[nodiscard]] static QVariantList presets();

    [[nodiscard]] const AiConfig& draft() const { return _draft; }

    // Tests the draft once ready; its message comes as a toast.
    Q_INVOKABLE void test();
    // Saves the draft once ready; the sheet closes unless the draft is switched on without a usable base
    // address or a key, which a toast says.
    Q_INVOKABLE void save();

signals:
    void aiQuickEntryChanged();
    void draftChanged();
    void testingChanged();
    void readyChanged();
    void toastRequested(const QString& text);
    void closeRequested();

private:
    QCoro::Task<void> takeSaved();
    // The saved key when the address is the saved one, else none.
    [[nodiscard]] QString savedKeyFor(const QString& baseUrl) const;
    QCoro::Task<void> runTest();
    QCoro::Task<void> runSave();

    // The parts of the draft that the person set.
    struct Typed {
        bool enabled = false;
        bool baseUrl = false;
        bool model = false;
        bool apiKey = false;
    };

    QPointer<AiQuickEntry> _ai;
    AiConfig _draft;
    AiConfig _saved; // as last read
    Typed _typed;
    bool _testing = false;
    bool _ready = false;
};

} // namespace veyra
