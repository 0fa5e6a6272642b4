/*
 * Keeps the choices made on a page of lists and passes its edits to the store. Facts about lists
 * are read from the store on each call and not cached; the controller's own state is the chosen id
 * and the switch for done items. Changes of the store and of the sync service are passed on as
 * signals that make bindings read again. Without a store the queries answer as for a document
 * without lists, and the edits do nothing.
 */
#include "lists/lists_page_controller.h"

#include "components/top_toast.h"
#include "platform/haptics.h"
#include "util/rewire.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString unfiledName = u"未分类"_s;

} // namespace

ListsPageController::ListsPageController(QObject* parent) : QObject(parent) {}

void ListsPageController::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed,
                AppStore::onChangeOf(AppStore::Kind::lists, this, &ListsPageController::onStoreChanged)))
        return;
    emit storeChanged();
    onStoreChanged();
}

// The chosen id does not change here, but its list may have come or gone. That alters
// selectedExists and contentKey, which both notify through selectionChanged, so that signal is
// sent as well.
void ListsPageController::onStoreChanged()
{
    emit changed();
    emit selectionChanged();
}

void ListsPageController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &ListsPageController::changed))
        return;
    emit syncChanged();
    // coupleBound reads the new service's status and notifies through changed, so syncChanged
    // alone would leave it stale.
    emit changed();
}

void ListsPageController::setSelectedListId(const QString& listId)
{
    if (_selectedListId == listId)
        return;
    _selectedListId = listId;
    emit selectionChanged();
}

QString ListsPageController::contentKey() const
{
    // An empty document wins over any choice. With "a1" chosen the key is "lists-a1"; once that
    // list is gone it becomes "lists-all", though the id stays stored.
    if (documentEmpty())
        return u"lists-empty"_s;
    return selectedExists() ? u"lists-"_s + _selectedListId : u"lists-all"_s;
}

void ListsPageController::setShowDone(bool showDone)
{
    if (_showDone == showDone)
        return;
    _showDone = showDone;
    emit showDoneChanged();
}

void ListsPageController::select(const QString& listId)
{
    // The haptic answers a touch, also on the list already chosen. createList() and deleteList()
    // call setSelectedListId() directly and so change the choice without one.
    Haptics::current().selectionClick();
    setSelectedListId(listId);
}

bool ListsPageController::back()
{
    // This tests the stored id, not whether its list exists: a choice whose list is gone still
    // takes one back action to clear.
    if (_selectedListId.isEmpty())
        return false;
    showAll();
    return true;
}

int ListsPageController::trashCount() const { return _store ? int(_store->data().trash.size()) : 0; }

QString ListsPageController::trashTooltip() const
{
    const int count = trashCount();
    return count > 0 ? u"回收站（%1）"_s.arg(count) : u"回收站"_s;
}

bool ListsPageController::documentEmpty() const
{
    if (!_store)
        return true;
    const QString unfiledId = unfiledListId();
    // all_of is true for no lists at all, which covers a missing reserved list. Any other list
    // makes the result false, even one without items.
    return std::all_of(_store->data().lists.cbegin(), _store->data().lists.cend(),
                       [&](const TaskList& list) { return list.id == unfiledId && list.items.isEmpty(); });
}

bool ListsPageController::coupleBound() const { return _sync && _sync->status == CoupleStatus::bound; }

QStringList ListsPageController::palette()
{
    return {u"3E6B4F"_s, u"C9A227"_s, u"4F6E78"_s, u"8A5A2E"_s, u"7A5C40"_s, u"B0623C"_s};
}

QStringList ListsPageController::suggestions() { return {u"想读的书"_s, u"观影记录"_s, u"旅行愿望"_s, u"购物清单"_s}; }

QVariantList ListsPageController::shareModes()
{
    const auto mode = [](ListShareMode value, const QString& icon, const QString& tooltip, const QString& title,
                         const QString& subtitle) {
        // The mode goes out as the same number that chooseShareMode() takes and listInfo()
        // reports.
        return QVariantMap{{u"mode"_s, int(value)},
                           {u"icon"_s, icon},
                           {u"tooltip"_s, tooltip},
                           {u"title"_s, title},
                           {u"subtitle"_s, subtitle}};
    };
    return {mode(ListShareMode::off, u"lock"_s, u"仅自己可见 · 点击设置同步"_s, u"仅自己"_s, u"清单对 TA 隐藏"_s),
            mode(ListShareMode::readOnly, u"visibility"_s, u"TA 可查看 · 点击设置同步"_s, u"共享"_s,
                 u"TA 可以查看，不能修改"_s),
            // A pencil on a list, not the list's own edit pencil beside it in the header.
            mode(ListShareMode::coEdit, u"edit_note"_s, u"共同编辑 · 点击设置同步"_s, u"共同编辑"_s,
                 u"TA 可以勾选完成、添加条目"_s)};
}

bool ListsPageController::listExists(const QString& listId) const
{
    return _store && !listId.isEmpty() && _store->listById(listId).has_value();
}

QVariantMap ListsPageController::listInfo(const QString& listId) const
{
    const std::optional<TaskList> list = _store ? _store->listById(listId) : std::nullopt;
    if (!list)
        return {};
    return {{u"name"_s, list->name},
            {u"color"_s, list->color},
            {u"shared"_s, list->shared},
            {u"coEdit"_s, list->coEdit},
            {u"shareMode"_s, int(list->shareMode())},
            {u"itemCount"_s, int(list->items.size())}};
}

bool ListsPageController::nameTaken(const QString& name) const
{
    // Trimmed before both comparisons, so " 购物清单 " clashes with "购物清单". Letter case counts:
    // "Books" and "books" are two names.
    const QString trimmed = name.trimmed();
    // Tested without looking at the store, so the name stays reserved even when the reserved list
    // is missing or stored under another name.
    if (trimmed == unfiledName)
        return true;
    if (!_store)
        return false;
    const QList<TaskList>& lists = _store->data().lists;
    return std::any_of(lists.cbegin(), lists.cend(), [&](const TaskList& list) { return list.name == trimmed; });
}

bool ListsPageController::nameTakenByOther(const QString& listId, const QString& name) const
{
    const std::optional<TaskList> own = _store ? _store->listById(listId) : std::nullopt;
    // The list's own name must pass before the general test, which would find the list itself and
    // block an edit of the colour alone. For an unknown id the answer is that of nameTaken().
    if (own && own->name == name.trimmed())
        return false;
    return nameTaken(name);
}

QString ListsPageController::createList(const QString& name, const QString& color, bool shared, bool coEdit)
{
    if (!_store)
        return {};
    const std::optional<TaskList> made = _store->addList(name, color);
    // A refusal by the store ends here, before anything is shared or chosen, so the earlier choice
    // stays.
    if (!made)
        return {};
    _store->setListCoEdit(made->id, coEdit);
    if (shared)
        _store->setListShared(made->id, true);
    // An empty list has no card among the undone items: it is shown by being chosen.
    setSelectedListId(made->id);
    return made->id;
}

void ListsPageController::saveList(const QString& listId, const QString& name, const QString& color, bool shared,
                                   bool coEdit)
{
    if (!_store)
        return;
    // The name goes on as given: the duplicate test is the separate call nameTakenByOther().
    _store->updateList(listId, name, color);
    _store->setListShared(listId, shared);
    _store->setListCoEdit(listId, coEdit);
}

bool ListsPageController::chooseShareMode(const QString& listId, int mode)
{
    const std::optional<TaskList> list = _store ? _store->listById(listId) : std::nullopt;
    // The range is tested before the cast below, which relies on the modes being numbered in order
    // from off to coEdit. The list's present mode also ends here, before any write or haptic.
    if (!list || mode < int(ListShareMode::off) || mode > int(ListShareMode::coEdit) || mode == int(list->shareMode()))
        return false;
    const auto chosen = ListShareMode(mode);
    // One mode is written as two flags, shared and co-edited: off is false and false, read-only is
    // true and false, co-edit is true and true.
    _store->setListShared(listId, chosen != ListShareMode::off);
    _store->setListCoEdit(listId, chosen == ListShareMode::coEdit);
    Haptics::current().selectionClick();
    return true;
}

bool ListsPageController::mayDelete(const QString& listId) const
{
    if (listId == unfiledListId()) {
        showTopToast(u"未分类集合不能删除"_s);
        return false;
    }
    // A list that is already gone gives false without a toast.
    return listExists(listId);
}

QString ListsPageController::deleteTitle(const QString& listId) const
{
    // For an unknown list listInfo() is an empty map, so the name reads as empty here and the
    // count as 0 in deleteText().
    return u"删除清单「%1」？"_s.arg(listInfo(listId).value(u"name"_s).toString());
}

QString ListsPageController::deleteText(const QString& listId) const
{
    return u"清单及 %1 个条目将一起删除"_s.arg(listInfo(listId).value(u"itemCount"_s).toInt());
}

void ListsPageController::deleteList(const QString& listId)
{
    // Tested here as well, because this can be called without mayDelete() before it.
    if (!_store || listId == unfiledListId())
        return;
    _store->deleteList(listId);
    // Only a choice of this very list is dropped; deleting another one leaves the open list open.
    if (_selectedListId == listId)
        setSelectedListId({});
}

} // namespace veyra
