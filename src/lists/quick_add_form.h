#pragma once

#include "data/app_store.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The quick-add sheet: one line of text added as an item to a chosen list. The choices are
// "未分类" first and then every other list in stored order; a target that is gone (a merge
// deleted it) falls back to the first choice. Rebuilt after every store change.
class QuickAddForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY choicesChanged)
    // The id the user chose (or the sheet opened with); the target may differ when it is gone.
    Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY choicesChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Each choice as "id", "name", "color" and "current" (it is the target).
    Q_PROPERTY(QVariantList choices READ choices NOTIFY choicesChanged)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY choicesChanged)
    // "快速添加到「name」", or "快速添加到「选择清单」" without a target.
    Q_PROPERTY(QString heading READ heading NOTIFY choicesChanged)
    Q_PROPERTY(QString footnote READ footnote NOTIFY choicesChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)

public:
    explicit QuickAddForm(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] QString targetId() const { return _targetId; }
    void setTargetId(const QString& targetId);
    [[nodiscard]] QString text() const { return _text; }
    void setText(const QString& text);
    [[nodiscard]] QVariantList choices() const;
    [[nodiscard]] bool hasTarget() const { return target().has_value(); }
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString footnote() const;
    [[nodiscard]] bool canSubmit() const { return hasTarget() && !_text.trimmed().isEmpty(); }

    // The list the sheet adds to: the chosen one while it exists, else the first choice.
    [[nodiscard]] std::optional<TaskList> target() const;

    // A choice from the "+" menu, with a selection haptic.
    Q_INVOKABLE void choose(const QString& listId);
    // Adds the trimmed text to the target with a selection haptic; false (and nothing) for blank
    // text or no target. The sheet closes on true.
    Q_INVOKABLE bool submit();

    // The list the sheet opens on: the shown list while it exists, else "未分类" (created at the
    // front of the lists when missing).
    Q_INVOKABLE [[nodiscard]] static QString openingTargetId(veyra::AppStore* store, const QString& shownListId);

signals:
    void choicesChanged();
    void textChanged();
    void canSubmitChanged();

private:
    void onStoreChanged();
    [[nodiscard]] QList<TaskList> listChoices() const;

    QPointer<AppStore> _store;
    QString _targetId;
    QString _text;
};

} // namespace veyra
