/*
 * Works out which list a typed line goes to and adds it there. Only the store, the target id and
 * the text are kept; the choices, heading, footnote and submit each derive the target afresh
 * through target(), which picks from listChoices(). A setter that changes one of the three
 * therefore has to emit the signal of whatever depends on it. submit() ends in the store, whose
 * change signal comes back through onStoreChanged().
 */
#include "lists/quick_add_form.h"

#include "platform/haptics.h"
#include "util/rewire.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QuickAddForm::QuickAddForm(QObject* parent) : QObject(parent) {}

void QuickAddForm::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, &QuickAddForm::onStoreChanged))
        return;
    onStoreChanged();
}

void QuickAddForm::onStoreChanged()
{
    // A store change can rename or remove the target, so the heading and footnote, which share
    // this signal, go stale along with the choices.
    emit choicesChanged();
    emit canSubmitChanged();
}

void QuickAddForm::setTargetId(const QString& targetId)
{
    if (_targetId == targetId)
        return;
    _targetId = targetId;
    emit choicesChanged();
    emit canSubmitChanged();
}

void QuickAddForm::setText(const QString& text)
{
    if (_text == text)
        return;
    _text = text;
    emit textChanged();
    emit canSubmitChanged();
}

QList<TaskList> QuickAddForm::listChoices() const
{
    QList<TaskList> choices;
    if (!_store)
        return choices;
    if (std::optional<TaskList> unfiled = _store->unfiled())
        choices.append(std::move(*unfiled));
    for (const TaskList& list : _store->data().lists) {
        // The unfiled list was already put in front when it exists, so it is skipped here to keep
        // it from appearing twice.
        if (list.id != unfiledListId())
            choices.append(list);
    }
    return choices;
}

std::optional<TaskList> QuickAddForm::target() const
{
    const QList<TaskList> choices = listChoices();
    for (const TaskList& choice : choices) {
        if (choice.id == _targetId)
            return choice;
    }
    // _targetId itself stays untouched by the fallback, so a list that comes back under that id is
    // the target again.
    return choices.isEmpty() ? std::nullopt : std::optional(choices.first());
}

QVariantList QuickAddForm::choices() const
{
    const std::optional<TaskList> current = target();
    QVariantList entries;
    for (const TaskList& choice : listChoices()) {
        entries.append(QVariantMap{
            {u"id"_s, choice.id},
            {u"name"_s, choice.name},
            {u"color"_s, choice.color},
            {u"current"_s, current && current->id == choice.id},
        });
    }
    return entries;
}

QString QuickAddForm::heading() const
{
    const std::optional<TaskList> current = target();
    return u"快速添加到「"_s + (current ? current->name : u"选择清单"_s) + u"」"_s;
}

QString QuickAddForm::footnote() const
{
    return hasTarget() ? u"点左侧 + 可切换清单"_s : u"没有可用清单，请先新建清单"_s;
}

void QuickAddForm::choose(const QString& listId)
{
    Haptics::current().selectionClick();
    setTargetId(listId);
}

bool QuickAddForm::submit()
{
    const std::optional<TaskList> current = target();
    const QString title = _text.trimmed();
    if (!current || title.isEmpty())
        return false;
    Haptics::current().selectionClick();
    // _store is not null here: without a store there are no choices and so no target. _text is not
    // cleared, so a second call would add the same title again.
    _store->addListItem(current->id, title);
    return true;
}

QString QuickAddForm::openingTargetId(AppStore* store, const QString& shownListId)
{
    if (!store)
        return {};
    if (!shownListId.isEmpty() && store->listById(shownListId))
        return shownListId;
    return store->ensureUnfiled().id;
}

} // namespace veyra
