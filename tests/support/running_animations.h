#pragma once

#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace veyra::test {

// What keeps a QML scene awake: the animations (animators included) and the repeating timers
// that run in the object tree under a root. Each is named by its type and the object it sits in,
// so a failing test says where to look. A scene at rest lists nothing.
class RunningAnimations : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE [[nodiscard]] QStringList in(QObject* root) const
    {
        QStringList running;
        if (!root)
            return running;
        for (QObject* object : root->findChildren<QObject*>()) {
            const bool animation = inherits(object, "QQuickAbstractAnimation");
            const bool repeatingTimer = inherits(object, "QQmlTimer") && object->property("repeat").toBool();
            if ((animation || repeatingTimer) && object->property("running").toBool())
                running.append(describe(object));
        }
        return running;
    }

private:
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
        for (const QObject* at = object; at && path.size() < 4; at = at->parent())
            path.append(QString::fromLatin1(at->metaObject()->className()) + u'(' + at->objectName() + u')');
        return path.join(QStringLiteral(" in "));
    }
};

} // namespace veyra::test
