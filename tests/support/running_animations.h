#pragma once

#include <QMetaObject>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <QVariant>

namespace veyra::test {

// What keeps a QML scene awake: the animations (animators included), the timers (a QML Timer
// advances with the animation clock, so a single-shot one keeps it ticking as long as it waits),
// and the views that still move (a Flickable's, a Tumbler's or a view's highlight motion is no
// object of its own). Both trees are walked: a view's delegates and a popup's items are children of an item
// without being children of an object. Each is named by its type and the objects it sits in, so
// a failing test says where to look. A scene at rest lists nothing.
class RunningAnimations : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE [[nodiscard]] QStringList in(QObject* root) const { return collected(root, Timers::all); }

    // What is on its way to an end: a repeating timer, as a text cursor's blink, runs for as long
    // as its scene lives and is left out.
    Q_INVOKABLE [[nodiscard]] QStringList endingIn(QObject* root) const { return collected(root, Timers::ending); }

private:
    enum class Timers { all, ending };

    static QStringList collected(QObject* root, Timers timers)
    {
        QStringList running;
        QSet<QObject*> seen;
        if (auto* window = qobject_cast<QQuickWindow*>(root))
            collect(window->contentItem(), timers, seen, running);
        collect(root, timers, seen, running);
        return running;
    }

    static void collect(QObject* object, Timers timers, QSet<QObject*>& seen, QStringList& running)
    {
        if (!object || seen.contains(object))
            return;
        seen.insert(object);
        if (keepsAwake(object, timers))
            running.append(describe(object));
        for (QObject* child : object->children())
            collect(child, timers, seen, running);
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                collect(child, timers, seen, running);
        }
    }

    static bool keepsAwake(const QObject* object, Timers timers)
    {
        if (inherits(object, "QQmlTimer"))
            return object->property("running").toBool()
                   && (timers == Timers::all || !object->property("repeat").toBool());
        if (inherits(object, "QQuickAbstractAnimation"))
            return object->property("running").toBool();
        if (inherits(object, "QQuickItemView") && highlightOnItsWay(object))
            return true;
        if (inherits(object, "QQuickFlickable") || inherits(object, "QQuickTumbler"))
            return object->property("moving").toBool();
        return false;
    }

    // A list or grid view draws a highlight of its own (a plain item when it is given none) that
    // follows the current item at a set speed: until it is there, it moves every frame. A list
    // moves it along its orientation only.
    static bool highlightOnItsWay(const QObject* view)
    {
        const auto* highlight = view->property("highlightItem").value<QQuickItem*>();
        const auto* current = view->property("currentItem").value<QQuickItem*>();
        if (!view->property("highlightFollowsCurrentItem").toBool() || !highlight || !current)
            return false;
        if (!inherits(view, "QQuickListView"))
            return highlight->position() != current->position();
        const bool horizontal = view->property("orientation").toInt() == Qt::Horizontal;
        return horizontal ? highlight->x() != current->x() : highlight->y() != current->y();
    }

    // By class name: the animation and timer types are private to Qt.
    static bool inherits(const QObject* object, const char* className)
    {
        for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
            if (qstrcmp(meta->className(), className) == 0)
                return true;
        }
        return false;
    }

    static QString describe(const QObject* object)
    {
        QStringList path;
        for (const QObject* at = object; at && path.size() < 6; at = parentOf(at))
            path.append(QString::fromLatin1(at->metaObject()->className()) + u'(' + at->objectName() + u')');
        return path.join(QStringLiteral(" in "));
    }

    static const QObject* parentOf(const QObject* object)
    {
        if (object->parent())
            return object->parent();
        const auto* item = qobject_cast<const QQuickItem*>(object);
        return item ? item->parentItem() : nullptr;
    }
};

} // namespace veyra::test
