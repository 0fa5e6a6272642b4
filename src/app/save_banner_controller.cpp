/*
 * Derives the banner's text, its warning look and whether it can be closed from the store's save
 * state and a queue of notices filled in the constructor. A save problem covers the queue without
 * changing it, so the first notice shows again once saving recovers. Both a new save state and a
 * closed notice go out as changed().
 */
#include "app/save_banner_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

SaveBannerController::SaveBannerController(AppStore& store, StartFindings findings, QObject* parent)
    : QObject(parent), _store(store)
{
    if (!findings.storeSetAsidePath.isEmpty())
        _notices.append(
            {u"数据文件已损坏，无法读取，现从空白开始；原文件保留在 %1"_s.arg(findings.storeSetAsidePath), true});
    // A document that could not be backed up either is a save problem of its own.
    if (store.documentState() == AppStore::DocumentState::unreadableKept)
        _notices.append({u"已存的数据无法读取，现从空白开始；原数据已另行保留"_s, true});
    if (findings.changesRestored)
        _notices.append({u"上次退出前未能保存的更改已恢复"_s, false});
    connect(&_store, &AppStore::saveStateChanged, this, &SaveBannerController::changed);
}

bool SaveBannerController::saveProblem() const
{
    const AppStore::SaveState state = _store.saveState();
    return state == AppStore::SaveState::failing || state == AppStore::SaveState::readOnly;
}

QString SaveBannerController::text() const
{
    if (saveProblem())
        return _store.saveErrorText();
    return _notices.isEmpty() ? QString() : _notices.first().text;
}

bool SaveBannerController::dismissable() const { return !saveProblem() && !_notices.isEmpty(); }

bool SaveBannerController::warning() const
{
    return saveProblem() || (!_notices.isEmpty() && _notices.first().warning);
}

void SaveBannerController::dismiss()
{
    // Keeps a close during a save problem from dropping the notice hidden behind it, and
    // removeFirst() from running on an empty list.
    if (!dismissable())
        return;
    _notices.removeFirst();
    emit changed();
}

} // namespace veyra
