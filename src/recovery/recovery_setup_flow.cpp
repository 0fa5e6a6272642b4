/*
 * Leads the user from an explanation to the display of new codes, as a state machine over _step.
 * Each answer is taken only in the step that asked for it, so a late or doubled call from the view
 * does nothing. The codes come from the source through the coroutine generate() and stay in _codes
 * until finish() clears them. The view learns of changes through one shared signal, so fields are
 * set before setStep() emits it.
 */
#include "recovery/recovery_setup_flow.h"

#include "components/top_toast.h"
#include "platform/file_picker.h"
#include "platform/save_file_choice.h"
#include "sync/sync_exception.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace veyra {

RecoverySetupFlow::RecoverySetupFlow(QObject* parent) : QObject(parent) {}

void RecoverySetupFlow::setSource(RecoveryCodeSource* source)
{
    if (_source == source)
        return;
    _source = source;
    emit changed();
}

QString RecoverySetupFlow::introText() const
{
    if (_hadCodes)
        return u"恢复码只在生成时显示一次，App 不保存明文；没保存可点「重新生成」（旧码失效）。"_s;
    return u"开启备份加密需要一个 16 组的数字恢复码：\n\n"
           u"· 备份内容以 AES-256-GCM 加密，密钥由恢复码派生，不经过服务器\n"
           u"· 恢复码是换机或卸载后找回云端备份的唯一方式\n"
           u"· 生成后请立即下载保存"_s;
}

QString RecoverySetupFlow::laterLabel() const { return _hadCodes ? u"稍后"_s : u"跳过"_s; }

QString RecoverySetupFlow::goLabel() const { return _hadCodes ? u"重新生成"_s : u"生成恢复码"_s; }

QVariantList RecoverySetupFlow::numberedCodes() const
{
    QVariantList list;
    // Padded to two digits: index 0 gives "01" and index 15 gives "16".
    for (qsizetype i = 0; i < _codes.size(); ++i)
        list << QVariantMap{{u"number"_s, u"%1"_s.arg(i + 1, 2, 10, QChar(u'0'))}, {u"code"_s, _codes[i]}};
    return list;
}

QString RecoverySetupFlow::suggestedFileName() { return u"veyra_recovery_codes.txt"_s; }

QUrl RecoverySetupFlow::saveFolder() { return FilePicker::startFolder(FilePicker::Kind::textFiles); }

void RecoverySetupFlow::start()
{
    // A flow under way keeps going; a restart during Codes would clear codes the user has not
    // saved yet.
    if (_step != Step::Idle && _step != Step::Done)
        return;
    _hadCodes = _source && _source->hasRecoveryCodes();
    _codes.clear();
    setStep(_source ? Step::Intro : Step::Done);
}

void RecoverySetupFlow::answerIntro(bool go)
{
    if (_step != Step::Intro)
        return;
    if (!go)
        finish();
    else if (_hadCodes)
        setStep(Step::ConfirmReplace);
    else
        generate();
}

void RecoverySetupFlow::answerReplace(bool replace)
{
    if (_step != Step::ConfirmReplace)
        return;
    if (replace)
        generate();
    else
        finish();
}

QCoro::Task<void> RecoverySetupFlow::generate()
{
    // Both objects may be destroyed while the coroutine is suspended, so it holds guarded pointers
    // and touches no member after the wait until self has been checked.
    const QPointer<RecoverySetupFlow> self(this);
    const QPointer<RecoveryCodeSource> source = _source;
    // Set before the wait, so answerIntro() and answerReplace() refuse a second answer and only
    // one generation runs.
    setStep(Step::Generating);
    QStringList codes;
    QString failure;
    try {
        // Thrown here so that an absent source takes the same path as a failed generation: a
        // toast, then finish().
        if (!source)
            throw SyncException(u"同步服务不可用"_s, SyncErrorKind::other);
        codes = co_await source->generateRecoveryCodes();
    } catch (const SyncException& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The view that started the flow may be gone by now; then the flow ends silently.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        showTopToast(u"生成失败："_s + failure);
        finish();
        co_return;
    }
    // Stored before the step changes, since setStep() emits the signal on which the view reads
    // numberedCodes again.
    _codes = codes;
    setStep(Step::Codes);
}

void RecoverySetupFlow::copyCodes()
{
    if (_codes.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(recovery_codes::clipboardText(_codes));
    showTopToast(u"已复制"_s);
}

bool RecoverySetupFlow::saveTo(const QUrl& file)
{
    if (_codes.isEmpty())
        return false;
    const SaveFileChoice choice(file, u"txt"_s);
    QString failure = choice.problem();
    if (failure.isEmpty())
        failure = recovery_codes::save(choice.path(), _codes);
    if (!failure.isEmpty()) {
        showTopToast(u"下载失败："_s + failure);
        return false;
    }
    showTopToast(u"已保存"_s);
    return true;
}

void RecoverySetupFlow::closeCodes()
{
    if (_step == Step::Codes)
        finish();
}

void RecoverySetupFlow::finish()
{
    // Cleared first, so that a view reading the codes on the step change already finds none.
    _codes.clear();
    setStep(Step::Done);
    emit finished();
}

void RecoverySetupFlow::setStep(Step step)
{
    if (_step == step)
        return;
    _step = step;
    emit changed();
}

} // namespace veyra
