#pragma once

#include "data/app_store.h"
#include "data/list_template.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The six ready-made lists of the template library ("灵感清单库"), in the order shown.
[[nodiscard]] const QList<ListTemplate>& builtInListTemplates();

// The template library sheet: one card per template; applying one creates its list.
class ListTemplateLibrary : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    // Each template as "title" and "subtitle" (its description, " · " and the item count, "项").
    Q_PROPERTY(QVariantList templates READ templates CONSTANT)

public:
    // The colour of every list made from a template.
    static constexpr auto listColor = "3E6B4F";

    explicit ListTemplateLibrary(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] static QVariantList templates();

    // Creates the template's list at the end of the lists; false (and nothing) when a list of that
    // name exists already. The sheet closes on true.
    Q_INVOKABLE bool apply(int index);

signals:
    void storeChanged();

private:
    QPointer<AppStore> _store;
};

} // namespace veyra
