#pragma once

#include "components/row_registry.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace veyra {

// The rows of list items. An undone row is kept under keyFor(scope, list id, item id), so the same
// item has one row in the all-lists view ("all") and another in a list detail ("detail"); rows of
// a detail's done part carry doneKeyFor(item id) and stay out of the map.
class ItemRowRegistry : public veyra::RowRegistry {
    Q_OBJECT
    QML_NAMED_ELEMENT(ItemRows)
    QML_SINGLETON

public:
    explicit ItemRowRegistry(QObject* parent = nullptr);

    // The one registry of the process; QML's singleton.
    [[nodiscard]] static ItemRowRegistry* instance();
    static ItemRowRegistry* create(QQmlEngine*, QJSEngine*);

    // "detail-<list id>-<item id>".
    Q_INVOKABLE [[nodiscard]] static QString keyFor(const QString& scope, const QString& listId, const QString& itemId);
    // "li-done-<item id>".
    Q_INVOKABLE [[nodiscard]] static QString doneKeyFor(const QString& itemId);
};

} // namespace veyra
