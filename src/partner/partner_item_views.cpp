/*
 * Turns a partner's task and the user's own comments into values QML can bind to, and runs the
 * sending of a reaction or a note. Both classes hold the comment source weakly and pass its
 * changed signal on as their own, so counts and sent lines are read again from the source and not
 * cached here. A send goes from sendReaction or sendNote through send, which lets one run at a
 * time, into the coroutine runSend, which awaits the source and then either asks the sheet to
 * close or allows another try.
 */
#include "partner/partner_item_views.h"

#include "partner/partner_items.h"
#include "components/top_toast.h"
#include "util/dates.h"
#include "util/rewire.h"

using namespace Qt::StringLiterals;

namespace veyra {

namespace {

// The failure's message, or an empty text when the comment went out.
QCoro::Task<QString> sendComment(QPointer<PartnerComments> comments, QString title, QString id, QString kind,
                                 std::optional<QString> emoji, QString text)
{
    // The pointer is empty when no source was set or it has been destroyed; the caller then gets a
    // message to show like any other failure.
    if (!comments)
        co_return partnerCommentsUnavailable();
    // A std::exception from the source ends here as text, so runSend still reaches its last lines
    // instead of leaving _sending true.
    try {
        co_return co_await comments->addComment(std::move(title), std::move(id), std::move(kind), std::move(emoji),
                                                std::move(text));
    } catch (const std::exception& error) {
        co_return QString::fromUtf8(error.what());
    }
}

} // namespace

QString partnerCommentsUnavailable() { return u"同步服务不可用"_s; }

PartnerTaskView::PartnerTaskView(QObject* parent) : QObject(parent) {}

void PartnerTaskView::setComments(PartnerComments* comments)
{
    // commentCount and unverified depend on the source, so a new one is announced by the same
    // signal as its own changes.
    if (rewire(this, _comments, comments, &PartnerComments::changed, &PartnerTaskView::changed))
        emit changed();
}

void PartnerTaskView::setTaskJson(const QJsonObject& json)
{
    if (_json == json)
        return;
    _json = json;
    // When fromJson gives nothing, a default task replaces the old one, so the row does not go on
    // showing the previous task.
    _task = PlanTask::fromJson(json).value_or(PlanTask{});
    emit changed();
}

void PartnerTaskView::setDay(const QString& day)
{
    if (_day == day)
        return;
    _day = day;
    emit changed();
}

QDate PartnerTaskView::shownDay() const
{
    // A key that gives no valid date also falls back to today, worked out on each read and not
    // stored.
    const QDate day = _day.isEmpty() ? QDate() : dateFromKey(_day);
    return day.isValid() ? day : today();
}

QString PartnerTaskView::detailLine() const { return partner_items::taskDetailLine(_task, shownDay()); }

int PartnerTaskView::commentCount() const
{
    // A task without an id counts as 0 without asking the source.
    return _comments && !_task.id.isEmpty() ? int(_comments->myCommentsFor(_task.id, u"task"_s).size()) : 0;
}

EvaluateSheetController::EvaluateSheetController(QObject* parent) : QObject(parent), _kindLabel(u"计划"_s) {}

void EvaluateSheetController::setComments(PartnerComments* comments)
{
    if (rewire(this, _comments, comments, &PartnerComments::changed, &EvaluateSheetController::changed))
        emit changed();
}

QString EvaluateSheetController::heading() const { return partner_items::evaluateHeading(_kindLabel); }

QString EvaluateSheetController::quotedTitle() const { return u"「"_s + _displayTitle + u"」"_s; }

QVariantList EvaluateSheetController::reactions()
{
    QVariantList list;
    for (const partner_items::ReactionLook& look : partner_items::reactions())
        list << QVariantMap{{u"value"_s, look.value}, {u"icon"_s, look.icon}, {u"label"_s, look.label}};
    return list;
}

QVariantList EvaluateSheetController::sent() const
{
    QVariantList lines;
    if (!_comments)
        return lines;
    for (const CoupleComment& comment : _comments->myCommentsFor(_targetId, _targetKind))
        lines << partner_items::sentLine(comment);
    return lines;
}

bool EvaluateSheetController::sendReaction(const QString& value) { return send(value, {}); }

bool EvaluateSheetController::sendNote(const QString& text)
{
    const QString note = text.trimmed();
    // A note of blanks only stops here, before send, so _sending stays untouched.
    if (note.isEmpty())
        return false;
    return send(std::nullopt, note);
}

bool EvaluateSheetController::send(std::optional<QString> emoji, QString text)
{
    if (_sending)
        return false;
    // Set before runSend is called: the coroutine starts at once and may fail without suspending,
    // and setting the flag afterwards would then undo its reset.
    _sending = true;
    emit sendingChanged();
    // It runs on by itself once this handle is dropped, and past the sheet if it is closed.
    [[maybe_unused]] auto sending = runSend(std::move(emoji), std::move(text));
    return true;
}

QCoro::Task<void> EvaluateSheetController::runSend(std::optional<QString> emoji, QString text)
{
    // The controller may be destroyed during the wait, so members are touched after it only once
    // this pointer has been checked.
    const QPointer<EvaluateSheetController> self(this);
    const QString failure
        = co_await sendComment(_comments, _displayTitle, _targetId, _targetKind, std::move(emoji), std::move(text));
    // Comes before the check of self, so a failure is shown even when the sheet is already gone.
    if (!failure.isEmpty())
        showTopToast(u"发送失败："_s + failure);
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        emit closeRequested();
        co_return;
    }
    _sending = false;
    emit sendingChanged();
}

} // namespace veyra
