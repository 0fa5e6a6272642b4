#pragma once

#include "data/app_store.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The list trash as the trash sheet shows it, newest first, rebuilt after every store change
// (restores, deletes and merges from other devices show at once). Acts take the item id, never a
// row: a row rebuilt or gone while its dialog was open still names its entry.
class ListTrashModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // "3 条 · 最多保留 30 条 / 30 天"; empty for an empty trash.
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,    // the trimmed title, or "（无标题）"
        SourceRole,   // "来源：" + the list it came from + " · " + the age
        DotColorRole, // the colour of its list, grey when the list is gone
    };
    Q_ENUM(Role)

    explicit ListTrashModel(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] int count() const { return int(_entries.size()); }
    [[nodiscard]] QString countText() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Back into its list (or "未分类" when that list is gone); "条目已不存在" when another device
    // took the entry out of the trash meanwhile.
    Q_INVOKABLE bool restore(const QString& itemId);
    // Deletes the entry and the attachment files nothing else refers to.
    Q_INVOKABLE bool permanentlyDelete(const QString& itemId);
    Q_INVOKABLE void clear();

    [[nodiscard]] static QString titleOf(const TrashEntry& entry);
    [[nodiscard]] static QString sourceOf(const TrashEntry& entry, const AppData& data);
    // The age of a deletion at `at` as of `now` (both ms since the epoch).
    [[nodiscard]] static QString deletedAgo(qint64 at, qint64 now);

signals:
    void storeChanged();
    void countChanged();

private:
    struct Row {
        QString itemId;
        QString title;
        QString source;
        QString dotColor;
    };

    void rebuild();

    QPointer<AppStore> _store;
    QList<Row> _entries;
};

} // namespace veyra
