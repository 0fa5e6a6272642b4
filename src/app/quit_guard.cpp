#include "app/quit_guard.h"

#include "data/app_store.h"

#include <QEvent>

namespace veyra {

QuitGuard::QuitGuard(AppStore& store, UnsavedChanges& unsaved, std::function<void()> quit, QObject* parent)
    : QObject(parent), _store(store), _unsaved(unsaved), _quit(std::move(quit))
{
}

bool QuitGuard::allowQuit()
{
    if (_released)
        return true;
    // The question is up already: a second close does not flush again.
    if (_asking)
        return false;
    if (attempt() == UnsavedChanges::Outcome::lost) {
        setAsking(true);
        return false;
    }
    _released = true;
    return true;
}

void QuitGuard::retry()
{
    setAsking(false);
    if (allowQuit() && _quit)
        _quit();
}

void QuitGuard::quitAnyway()
{
    setAsking(false);
    _released = true;
    if (_quit)
        _quit();
}

void QuitGuard::keepRunning() { setAsking(false); }

UnsavedChanges::Outcome QuitGuard::finish()
{
    // Another attempt on the same changes would wait out a second bounded flush; a save that has
    // gone through since is taken, though, and costs nothing to confirm.
    const bool unchanged = _lastAttempt && _lastAttempt->step == _store.changeSteps();
    if (unchanged && _store.saveState() != AppStore::SaveState::durable)
        return _lastAttempt->outcome;
    return attempt();
}

bool QuitGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || allowQuit())
        return QObject::eventFilter(watched, event);
    event->ignore();
    return true;
}

UnsavedChanges::Outcome QuitGuard::attempt()
{
    const quint64 step = _store.changeSteps();
    const UnsavedChanges::Outcome outcome = _unsaved.finish();
    _lastAttempt = Attempt{step, outcome};
    return outcome;
}

void QuitGuard::setAsking(bool asking)
{
    if (std::exchange(_asking, asking) != asking)
        emit askingChanged();
}

} // namespace veyra
