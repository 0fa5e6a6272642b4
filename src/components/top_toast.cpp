/*
 * Takes one toast through its life with a single timer: show() fills the fields and starts the
 * visible time, slideOut() starts the exit time, and hide() clears the fields. setHosted(true) has
 * to come before show(), which otherwise returns at once. showTopToast() reaches the instance last
 * named by setCurrent().
 */
#include "components/top_toast.h"

namespace veyra {

namespace {

// Not owned; the destructor resets it when it points to the dying instance.
TopToast* currentToast = nullptr;

} // namespace

TopToast::TopToast(DelayTimers& timers, QObject* parent) : QObject(parent), _timer(timers.create()) {}

TopToast::~TopToast()
{
    if (currentToast == this)
        currentToast = nullptr;
}

TopToast* TopToast::current() { return currentToast; }

void TopToast::setCurrent(TopToast* toast) { currentToast = toast; }

void TopToast::show(const QString& text, const QString& actionLabel, std::function<void()> onAction)
{
    if (!_hosted)
        return;
    // Label and action are kept only as a pair; with one of them missing, the toast is a plain one
    // that tapCard() can dismiss.
    const bool withAction = !actionLabel.isEmpty() && onAction;
    _text = text;
    _actionLabel = withAction ? actionLabel : QString();
    _onAction = withAction ? std::move(onAction) : nullptr;
    _shown = true;
    // A toast shown during a slide-out cancels it. The flag falls before either signal, so
    // handlers of changed() already see the final state.
    const bool wasLeaving = std::exchange(_leaving, false);
    ++_serial;
    _timer->start(std::chrono::milliseconds(visibleMs), [this] { slideOut(); });
    emit changed();
    if (wasLeaving)
        emit leavingChanged();
}

void TopToast::show(const QString& text) { show(text, QString(), std::function<void()>()); }

void TopToast::show(const QString& text, const QString& actionLabel, const QJSValue& onAction)
{
    std::function<void()> action;
    if (onAction.isCallable())
        action = [onAction]() mutable { onAction.call(); };
    show(text, actionLabel, std::move(action));
}

void TopToast::hide()
{
    _timer->stop();
    if (!_shown)
        return;
    _shown = false;
    const bool wasLeaving = std::exchange(_leaving, false);
    _text.clear();
    _actionLabel.clear();
    _onAction = nullptr;
    emit changed();
    if (wasLeaving)
        emit leavingChanged();
}

void TopToast::keepFree(QObject* bar) { track(_keptFree, bar, &TopToast::keptFreeChanged); }

void TopToast::offerPlace(QObject* place) { track(_offeredPlaces, place, &TopToast::offeredPlacesChanged); }

void TopToast::track(QList<QObject*>& items, QObject* item, void (TopToast::*changed)())
{
    if (!item || items.contains(item))
        return;
    items.append(item);
    // The captured list is a member of this object, and `this` as the connection's context ends
    // the connection before the list can dangle.
    connect(item, &QObject::destroyed, this, [this, &items, item, changed] {
        items.removeOne(item);
        emit(this->*changed)();
    });
    emit(this->*changed)();
}

void TopToast::tapCard()
{
    if (_shown && !_onAction)
        slideOut();
}

void TopToast::tapAction()
{
    if (!_shown || !_onAction)
        return;
    // Moved out first, because hide() clears _onAction. The action runs last, so a toast that it
    // shows itself is not hidden again.
    const std::function<void()> action = std::move(_onAction);
    hide();
    action();
}

void TopToast::setHosted(bool hosted)
{
    if (_hosted == hosted)
        return;
    _hosted = hosted;
    if (!hosted)
        hide();
    emit hostedChanged();
}

void TopToast::slideOut()
{
    // A second tap during the slide must not start the exit time anew.
    if (_leaving)
        return;
    _leaving = true;
    // Removed when the slide has ended, also when no frame drew it meanwhile (a hidden window).
    _timer->start(std::chrono::milliseconds(exitMs), [this] { hide(); });
    emit leavingChanged();
}

void showTopToast(const QString& text, const QString& actionLabel, std::function<void()> onAction)
{
    if (TopToast* toast = TopToast::current())
        toast->show(text, actionLabel, std::move(onAction));
}

} // namespace veyra
