/*
 * Provides the process-wide registry of item rows, handed to QML engines through create(), and
 * builds the text keys for rows.
 */
#include "lists/item_row_registry.h"

#include <QJSEngine>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

ItemRowRegistry::ItemRowRegistry(QObject* parent) : RowRegistry(parent) {}

ItemRowRegistry* ItemRowRegistry::instance()
{
    // Built on the first call and kept until the process ends, so each engine gets the same
    // object.
    static ItemRowRegistry registry;
    return &registry;
}

ItemRowRegistry* ItemRowRegistry::create(QQmlEngine*, QJSEngine*)
{
    ItemRowRegistry* registry = instance();
    // Shared by every engine of the process; none of them owns it.
    QJSEngine::setObjectOwnership(registry, QJSEngine::CppOwnership);
    return registry;
}

QString ItemRowRegistry::keyFor(const QString& scope, const QString& listId, const QString& itemId)
{
    // Scope "all", list "a" and item "b" give "all-a-b".
    return scope + u'-' + listId + u'-' + itemId;
}

QString ItemRowRegistry::doneKeyFor(const QString& itemId) { return u"li-done-"_s + itemId; }

} // namespace veyra
