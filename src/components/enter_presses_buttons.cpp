#include "components/enter_presses_buttons.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QScopedValueRollback>

namespace veyra {

namespace {

bool isEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && (key.modifiers() & ~Qt::KeypadModifier) == 0;
}

bool isButton(const QObject& object) { return object.inherits("QQuickAbstractButton"); }

// QObject keeps isSignalConnected to itself and its subclasses; a member pointer formed here
// reaches it on any object. It counts handlers written in QML too.
struct SignalHandlers : QObject {
    static bool connected(const QObject& object, const char* signature)
    {
        const QMetaObject& meta = *object.metaObject();
        const int index = meta.indexOfSignal(signature);
        return index >= 0 && (object.*&SignalHandlers::isSignalConnected)(meta.method(index));
    }
};

// A single-line field that does something of its own on `accepted`, as a sheet's name field that
// submits: the Enter is its, or the sheet would submit a second time through its default button.
bool isFieldWithOwnEnter(const QObject& object)
{
    return object.inherits("QQuickTextInput") && SignalHandlers::connected(object, "accepted()");
}

// The default button of the sheet or dialog whose own item `item` is, when it can be pressed.
QQuickItem* defaultButtonOf(const QQuickItem& item)
{
    if (!item.inherits("QQuickPopupItem") || !item.parent())
        return nullptr;
    auto* button = qvariant_cast<QQuickItem*>(item.parent()->property("defaultButton"));
    return button && isButton(*button) && button->isEnabled() && button->isVisible() ? button : nullptr;
}

// What the space bar does to a button: pressed on the press, clicked on the release.
void sendSpace(QQuickItem& button, QEvent::Type type, bool autoRepeat)
{
    QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
    QCoreApplication::sendEvent(&button, &space);
}

} // namespace

void EnterPressesButtons::install()
{
    static EnterPressesButtons* installed = nullptr;
    if (installed)
        return;
    installed = new EnterPressesButtons(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

bool EnterPressesButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (_delivering || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    auto* item = qobject_cast<QQuickItem*>(watched);
    if (!item || !isEnter(key))
        return false;
    if (isButton(*item) && item->hasActiveFocus()) {
        if (!takenByItem(*item, key))
            sendSpace(*item, key.type(), key.isAutoRepeat());
        // Taken here: the key goes no further up.
        key.accept();
        return true;
    }
    if (isFieldWithOwnEnter(*item) && item->hasActiveFocus()) {
        // The field emits `accepted` but leaves the key unaccepted for its parents.
        takenByItem(*item, key);
        key.accept();
        return true;
    }
    // At the sheet's or dialog's own item, the key has passed every item inside it untaken.
    QQuickItem* fallback = key.type() == QEvent::KeyPress && !key.isAutoRepeat() ? defaultButtonOf(*item) : nullptr;
    if (!fallback)
        return false;
    sendSpace(*fallback, QEvent::KeyPress, false);
    sendSpace(*fallback, QEvent::KeyRelease, false);
    key.accept();
    return true;
}

bool EnterPressesButtons::takenByItem(QQuickItem& item, QKeyEvent& key)
{
    const QScopedValueRollback delivering(_delivering, true);
    key.setAccepted(true);
    QCoreApplication::sendEvent(&item, &key);
    return key.isAccepted();
}

} // namespace veyra
