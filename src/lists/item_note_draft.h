#pragma once

#include "lists/list_item_target.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// One opening of an item's note sheet: the note being edited and the pictures picked for it. The
// pictures are copied into the attachment folder at once and join the item only when the note is
// saved; cancelling (or closing the sheet any other way) removes the copies again.
class ItemNoteDraft : public veyra::ListItemTarget {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString heading READ heading NOTIFY itemChanged)
    // The note being edited; starts as the item's note.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The pending copies as attachment entries (see attachmentEntry).
    Q_PROPERTY(QVariantList pendingImages READ pendingImages NOTIFY pendingChanged)
    Q_PROPERTY(bool canAddImages READ canAddImages NOTIFY pendingChanged)

public:
    static constexpr int pendingLimit = 9;

    explicit ItemNoteDraft(QObject* parent = nullptr);
    ~ItemNoteDraft() override;

    // "备注 · " and the item's title.
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString text() const { return _text; }
    void setText(const QString& text);
    [[nodiscard]] QVariantList pendingImages() const;
    [[nodiscard]] QStringList pendingPaths() const { return _pending; }
    [[nodiscard]] bool canAddImages() const { return !_picking && _pending.size() < pendingLimit; }

    // Asks for pictures and copies them while fewer than nine are pending.
    Q_INVOKABLE void addImages();
    // Takes a picture off the strip; its copy goes.
    Q_INVOKABLE void removePending(int index);
    // Stores the note (trimmed by the store) and appends the pending pictures to the attachments.
    Q_INVOKABLE void save();
    // Drops the pending pictures; the item stays as it was.
    Q_INVOKABLE void cancel();

signals:
    void itemChanged();
    void textChanged();
    void pendingChanged();

private:
    void leaveTarget() override { cancel(); }
    void enterTarget() override { reload(); }
    void reload();
    // False when nothing was pending.
    bool discardPending();
    void takeImages(const QStringList& picked);

    QString _title;
    QString _text;
    QStringList _pending;
    bool _picking = false;
};

} // namespace veyra
