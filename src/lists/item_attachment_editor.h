#pragma once

#include "lists/list_item_target.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The attachment sheet of one item: lists the item's attachments, opens them with the desktop,
// adds pictures and files (copied into the attachment folder) and removes attachments. Every
// change is stored at once.
class ItemAttachmentEditor : public veyra::ListItemTarget {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString heading READ heading NOTIFY itemChanged)
    // The attachments as entries (see attachmentEntry), in order.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY pathsChanged)
    // A pick or copy is under way; the add buttons wait.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit ItemAttachmentEditor(QObject* parent = nullptr);

    // "附件 · " and the item's title.
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QStringList paths() const { return _paths; }
    [[nodiscard]] QVariantList entries() const;
    [[nodiscard]] bool busy() const { return _busy; }

    Q_INVOKABLE void addImages();
    Q_INVOKABLE void addFile();
    // Takes the attachment off the item; its file goes when nothing else refers to it.
    Q_INVOKABLE void remove(int index);
    // Opens the attachment with the desktop's program, only when it lies in the attachment folder.
    Q_INVOKABLE bool open(int index) const;

signals:
    void itemChanged();
    void pathsChanged();
    void busyChanged();

private:
    void enterTarget() override { reload(); }
    void reload();
    void pick(bool images);
    void take(const QStringList& picked);
    void setBusy(bool busy);

    QString _title;
    QStringList _paths;
    bool _busy = false;
};

} // namespace veyra
