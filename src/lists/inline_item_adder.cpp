/*
 * Holds the text of the add field and the list it adds to. Submitting and losing the focus both
 * end in submit(), which adds the trimmed text and then empties the field. That emptying keeps a
 * focus loss right after Enter from adding the item twice, since the second call finds only blank
 * text.
 */
#include "lists/inline_item_adder.h"

#include "platform/haptics.h"
#include "util/rewire.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

InlineItemAdder::InlineItemAdder(QObject* parent) : QObject(parent) {}

void InlineItemAdder::setStore(AppStore* store)
{
    // A renamed list renames the hint.
    if (!rewire(this, _store, store, &AppStore::changed, &InlineItemAdder::listChanged))
        return;
    emit listChanged();
}

void InlineItemAdder::setListId(const QString& listId)
{
    if (_listId == listId)
        return;
    _listId = listId;
    emit listChanged();
}

QString InlineItemAdder::hint() const
{
    // Looked up on each read; without a store or a matching list the name between the brackets is
    // empty.
    const std::optional<TaskList> list = _store ? _store->listById(_listId) : std::nullopt;
    return u"添加到「"_s + (list ? list->name : QString()) + u"」，回车确认"_s;
}

void InlineItemAdder::setText(const QString& text)
{
    if (_text == text)
        return;
    _text = text;
    emit textChanged();
}

void InlineItemAdder::submit()
{
    const QString title = _text.trimmed();
    if (!_store || title.isEmpty())
        return;
    _store->addListItem(_listId, title);
    Haptics::current().selectionClick();
    setText({});
}

void InlineItemAdder::focusChanged(bool hasFocus)
{
    const bool hadFocus = std::exchange(_hadFocus, hasFocus);
    // saveShown depends on _hadFocus too and is notified by textChanged, so the signal goes out
    // although the text is the same.
    emit textChanged();
    if (hadFocus && !hasFocus)
        submit();
}

} // namespace veyra
