#include "components/enter_presses_buttons.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QScopedValueRollback>

namespace veyra {

namespace {

bool isEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && (key.modifiers() & ~Qt::KeypadModifier) == 0;
}

bool isButton(const QObject& object)
{
    return object.inherits("QQuickAbstractButton");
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
