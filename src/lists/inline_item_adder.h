#pragma once

#include "data/app_store.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The add field of a list detail: items are added to the list one after the other, on Enter, on
// the save button and when the field loses the focus with text in it. A text is added once:
// adding empties the field.
class InlineItemAdder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY listChanged)
    Q_PROPERTY(QString listId READ listId WRITE setListId NOTIFY listChanged)
    // "添加到「name」，回车确认".
    Q_PROPERTY(QString hint READ hint NOTIFY listChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The field had the focus at its last focus change and holds text: the save button shows.
    Q_PROPERTY(bool saveShown READ saveShown NOTIFY textChanged)

public:
    explicit InlineItemAdder(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] QString listId() const { return _listId; }
    void setListId(const QString& listId);
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QString text() const { return _text; }
    void setText(const QString& text);
    [[nodiscard]] bool saveShown() const { return _hadFocus && !_text.trimmed().isEmpty(); }

    // Adds the trimmed text with a selection haptic and empties the field; nothing for blank text.
    Q_INVOKABLE void submit();
    // The field's focus changed; losing it with text in the field adds that text.
    Q_INVOKABLE void focusChanged(bool hasFocus);

signals:
    void listChanged();
    void textChanged();

private:
    QPointer<AppStore> _store;
    QString _listId;
    QString _text;
    bool _hadFocus = false;
};

} // namespace veyra
