#pragma once

#include "util/delay_timer.h"

#include <QJSValue>
#include <QObject>

namespace veyra {

// The one transient message at the top of the window, optionally with one action (usually an undo).
// A new toast replaces the current one at once, with its timer and its action. The view draws the
// current toast from these properties and reports taps back; the timing lives here.
class TopToast : public QObject {
    Q_OBJECT
    // True while the root view hosts the toast layer; without it, show() does nothing.
    Q_PROPERTY(bool hosted READ hosted WRITE setHosted NOTIFY hostedChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // Counts the toasts shown, so that the view builds a fresh card for each one.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    // True from the moment the card starts to slide out until it is removed. Apart from `changed`
    // so that the card's slide-out does not rebuild it.
    Q_PROPERTY(bool leaving READ leaving NOTIFY leavingChanged)
    // The bars at the top of pushed pages (back arrow and title) that the card stays below, so that
    // they can be seen and pressed while a toast shows. The view uses the visible ones.
    Q_PROPERTY(QList<QObject*> keptFree READ keptFree NOTIFY keptFreeChanged)
    // Free room in a page's bar (between its title and its counts) where the card stands instead,
    // covering nothing, when it fits there. The view uses the first visible one.
    Q_PROPERTY(QList<QObject*> offeredPlaces READ offeredPlaces NOTIFY offeredPlacesChanged)
    Q_PROPERTY(int enterMs MEMBER enterMs CONSTANT)
    Q_PROPERTY(int exitMs MEMBER exitMs CONSTANT)

public:
    static constexpr int visibleMs = 3400;
    static constexpr int enterMs = 220;
    static constexpr int exitMs = 180;

    explicit TopToast(DelayTimers& timers = DelayTimers::current(), QObject* parent = nullptr);
    ~TopToast() override;

    // The instance that showTopToast() reaches, or nullptr.
    [[nodiscard]] static TopToast* current();
    static void setCurrent(TopToast* toast);

    void show(const QString& text, const QString& actionLabel, std::function<void()> onAction);
    Q_INVOKABLE void show(const QString& text);
    Q_INVOKABLE void show(const QString& text, const QString& actionLabel, const QJSValue& onAction);
    // Removes the current toast at once, without animation.
    Q_INVOKABLE void hide();

    // Keeps the card below this bar for as long as the bar exists.
    Q_INVOKABLE void keepFree(QObject* bar);
    // Offers this room to the card for as long as the room exists.
    Q_INVOKABLE void offerPlace(QObject* place);

    // A tap on the card outside its action: a toast without action slides out early.
    Q_INVOKABLE void tapCard();
    // A tap on the action: the toast goes at once and the action runs once.
    Q_INVOKABLE void tapAction();

    [[nodiscard]] bool hosted() const { return _hosted; }
    void setHosted(bool hosted);
    [[nodiscard]] bool shown() const { return _shown; }
    [[nodiscard]] int serial() const { return _serial; }
    [[nodiscard]] QString text() const { return _text; }
    [[nodiscard]] QString actionLabel() const { return _actionLabel; }
    [[nodiscard]] bool leaving() const { return _leaving; }
    [[nodiscard]] QList<QObject*> keptFree() const { return _keptFree; }
    [[nodiscard]] QList<QObject*> offeredPlaces() const { return _offeredPlaces; }

signals:
    void hostedChanged();
    // A toast was shown or removed.
    void changed();
    void leavingChanged();
    void keptFreeChanged();
    void offeredPlacesChanged();

private:
    void slideOut();
    // Adds the item to the list until the item goes.
    void track(QList<QObject*>& items, QObject* item, void (TopToast::*changed)());

    std::unique_ptr<DelayTimer> _timer;
    bool _hosted = false;
    bool _shown = false;
    bool _leaving = false;
    int _serial = 0;
    QString _text;
    QString _actionLabel;
    std::function<void()> _onAction;
    QList<QObject*> _keptFree;
    QList<QObject*> _offeredPlaces;
};

// Shows a toast through the current TopToast; does nothing while there is none. The action is used
// only together with its label.
void showTopToast(const QString& text, const QString& actionLabel = {}, std::function<void()> onAction = {});

} // namespace veyra
