#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppStore;
struct JournalTrashItem;

// The journal trash as the sheet "最近删除" lists it, newest deletion first, read from the store
// again on every change; an item goes back to the journal by its key.
class JournalTrash : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY changed)
    // Each {key, mood, title, subtitle}: the stored mood name (empty for none), the entry's title,
    // its text or "（无文字）", and "<date key> · <deletion time> 删除".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // "3 篇 · 最多保留 15 篇"; empty while the trash is empty.
    Q_PROPERTY(QString countText READ countText NOTIFY changed)

public:
    explicit JournalTrash(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] QString countText() const;

    // False, with the item kept, when the journal holds newer content under the key.
    Q_INVOKABLE bool restore(const QString& key);

    // "3月7日 09:05" in the clock's zone.
    [[nodiscard]] static QString deletionTime(qint64 atMs);
    // The trimmed title, else the trimmed text, else "（无文字）".
    [[nodiscard]] static QString titleOf(const JournalTrashItem& item);

signals:
    void changed();

private:
    QPointer<AppStore> _store;
};

} // namespace veyra
