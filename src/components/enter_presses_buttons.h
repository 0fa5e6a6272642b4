#pragma once

#include <QObject>

class QKeyEvent;
class QQuickItem;

namespace veyra {

// Return and Enter act as on a desktop: they press the button that has the keyboard focus (Qt
// Quick's buttons take only the space bar), and an Enter that nothing in a sheet or dialog took
// presses the popup's `defaultButton`. What an item does with Return itself (a handler of its own,
// a field's handled `accepted`) goes first and ends it there: one Enter, one action. One filter for
// the whole application.
class EnterPressesButtons final : public QObject {
    Q_OBJECT

public:
    // Once per application, before its first view.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    // Delivers the event to the item as usual; true when the item took it.
    bool takenByItem(QQuickItem& item, QKeyEvent& key);

    bool _delivering = false;
};

} // namespace veyra
