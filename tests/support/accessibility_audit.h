#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

namespace veyra::test {

// What a screen reader finds in a scene: the tree of accessible nodes that Qt hands to AT-SPI,
// walked from an item. A control is a node a person can act on (a role of a control, or one the
// keyboard focus reaches); each must have a name and a role of a control. Items that the Tab key
// reaches without a node of their own are reported too: a screen reader never hears of them.
// The program must be on an accessibility bus: only then do the controls take their roles and
// names.
class AccessibilityAudit : public QObject {
    Q_OBJECT

public:
    // One line per shown control without a name or without a role, and per item that Tab
    // reaches but no screen reader sees, in an item or a whole window (its popups included);
    // nothing for a readable scene.
    Q_INVOKABLE [[nodiscard]] QStringList unreadableControls(QObject* scene) const
    {
        if (!QAccessible::isActive())
            return {QStringLiteral("not on an accessibility bus")};
        auto* window = qobject_cast<QQuickWindow*>(scene);
        QQuickItem* root = window ? window->contentItem() : qobject_cast<QQuickItem*>(scene);
        QStringList problems;
        const QSet<QObject*> exposed = walk(QAccessible::queryAccessibleInterface(scene), &problems);
        for (QQuickItem* item : focusableItems(root)) {
            if (!exposed.contains(item))
                problems.append(QStringLiteral("not exposed: ") + describe(item));
        }
        return problems;
    }

    // What a screen reader is told of an item ({exposed, name, role, checked, selected}, the role
    // by its name, "CheckBox"); an item that the tree of its window leaves out is not exposed.
    Q_INVOKABLE [[nodiscard]] QVariantMap node(QQuickItem* item) const
    {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
        if (!node)
            return {{QStringLiteral("exposed"), false}};
        const QAccessible::State state = node->state();
        const bool exposed = walk(QAccessible::queryAccessibleInterface(item->window())).contains(item);
        return {{QStringLiteral("exposed"), exposed},
                {QStringLiteral("name"), spokenName(*node)},
                {QStringLiteral("role"),
                 QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role()))},
                {QStringLiteral("checked"), bool(state.checked)},
                {QStringLiteral("selected"), bool(state.selected)}};
    }

private:
    static bool isControl(const QAccessibleInterface& node)
    {
        switch (node.role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::PageTab:
        case QAccessible::Link:
        case QAccessible::MenuItem:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown: return true;
        case QAccessible::ScrollBar:   // read by its role and position
        case QAccessible::PageTabList: // read by its tabs
            return false;
        default: return node.state().focusable;
        }
    }

    // What a screen reader says a node is called. Qt keeps the name of a password field to
    // itself, whatever the field is given; a reader then says its description.
    static QString spokenName(const QAccessibleInterface& node)
    {
        if (node.state().passwordEdit)
            return node.text(QAccessible::Description);
        return node.text(QAccessible::Name);
    }

    static bool hasControlRole(const QAccessibleInterface& node)
    {
        const QAccessible::Role role = node.role();
        return role != QAccessible::NoRole && role != QAccessible::Client && role != QAccessible::Pane;
    }

    // The objects of the shown nodes from the node down; the problems of their controls go to
    // `problems` when given.
    static QSet<QObject*> walk(QAccessibleInterface* root, QStringList* problems = nullptr)
    {
        QSet<QObject*> exposed;
        walkNode(root, exposed, problems);
        return exposed;
    }

    static void walkNode(QAccessibleInterface* node, QSet<QObject*>& exposed, QStringList* problems)
    {
        if (!node || !node->isValid() || node->state().invisible)
            return;
        exposed.insert(node->object());
        if (problems && isControl(*node)) {
            if (spokenName(*node).trimmed().isEmpty())
                problems->append(QStringLiteral("no name: ") + describe(node->object()));
            if (!hasControlRole(*node))
                problems->append(QStringLiteral("no role: ") + describe(node->object()));
        }
        for (int i = 0; i < node->childCount(); ++i)
            walkNode(node->child(i), exposed, problems);
    }

    static QList<QQuickItem*> focusableItems(QQuickItem* root)
    {
        QList<QQuickItem*> found;
        if (!root || !root->isVisible())
            return found;
        if (root->activeFocusOnTab() && root->isEnabled())
            found.append(root);
        for (QQuickItem* child : root->childItems())
            found.append(focusableItems(child));
        return found;
    }

    // The item's type and name, then the named items it sits in, nearest first.
    static QString describe(QObject* object)
    {
        QString text = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            text += QStringLiteral(" \"") + object->objectName() + QStringLiteral("\"");
        auto* item = qobject_cast<QQuickItem*>(object);
        for (QQuickItem* parent = item ? item->parentItem() : nullptr; parent; parent = parent->parentItem()) {
            if (!parent->objectName().isEmpty())
                text += QStringLiteral(" in ") + parent->objectName();
        }
        return text;
    }
};

} // namespace veyra::test
