#pragma once

#include "components/keyed_row_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace veyra {

struct ArchiveEntryRow {
    QString id;
    QVariantMap entry;

    friend bool operator==(const ArchiveEntryRow&, const ArchiveEntryRow&) = default;
};

// One list of the archive page: entries (maps) named by one of their fields. A new list is applied
// row by row, so a restore, delete or take-out removes one row and the list keeps its place.
// Delegates see an entry as `modelData`; `entries` holds them all for the detail pane.
class ArchiveEntryModel : public VEYRA_KEYED_ROW_MODEL(ArchiveEntryRow) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ArchivedPageController")
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

public:
    // `idField` names the field that tells entries apart.
    explicit ArchiveEntryModel(QString idField, QObject* parent = nullptr);

    [[nodiscard]] QVariantList entries() const { return _entries; }
    void setEntries(const QVariantList& entries);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void entriesChanged();

private:
    QString _idField;
    QVariantList _entries;
};

} // namespace veyra
