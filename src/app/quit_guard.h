#pragma once

#include "data/unsaved_changes.h"

#include <QObject>

#include <functional>
#include <optional>

namespace veyra {

class AppStore;

// Holds a quit back while it would lose changes: before the window closes, the store's final
// flush runs and what it cannot save goes to a recovery copy; only when neither takes the changes
// is the person asked (`asking`) whether to try again, once they have made room, or to quit
// without them. A quit with everything saved or copied goes on at once, without a word.
class QuitGuard : public QObject {
    Q_OBJECT
    // The changes could be neither saved nor copied, and the person is asked what to do.
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)

public:
    // `quit` ends the application; it comes back here as the window's close.
    QuitGuard(AppStore& store, UnsavedChanges& unsaved, std::function<void()> quit, QObject* parent = nullptr);

    // Holds the close events of `window` back until a quit may go ahead. A quit closes the
    // window first, so quitting from the tray comes here as closing the window does. Install
    // before a filter that hides the window instead of closing it: the last one installed is
    // asked first, and a hidden window needs no guard.
    void watch(QObject& window) { window.installEventFilter(this); }

    // Whether a quit may go ahead now: the changes are saved or copied, or the person lets them
    // go. Otherwise the person is asked, and this stays false while they are.
    [[nodiscard]] bool allowQuit();
    [[nodiscard]] bool asking() const { return _asking; }

    // The person's answers: try the save and the copies again, quitting once they take the
    // changes (else asking again); quit without them; or go on with the program.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void quitAnyway();
    Q_INVOKABLE void keepRunning();

    // At shutdown, once nothing changes the document any more: what became of the changes. Saves
    // and copies again only when the document changed since the last attempt or the store has
    // saved it meanwhile, so a quit that the person let go is not held up by a second bounded
    // flush.
    UnsavedChanges::Outcome finish();

signals:
    void askingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Attempt {
        quint64 step = 0;
        UnsavedChanges::Outcome outcome = UnsavedChanges::Outcome::saved;
    };

    UnsavedChanges::Outcome attempt();
    void setAsking(bool asking);

    AppStore& _store;
    UnsavedChanges& _unsaved;
    std::function<void()> _quit;
    std::optional<Attempt> _lastAttempt;
    bool _released = false;
    bool _asking = false;
};

} // namespace veyra
