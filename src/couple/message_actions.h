#pragma once

#include "couple/board_session.h"
#include "data/app_store.h"
#include "sync/couple_models.h"
#include "sync/sync_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace veyra {

// What a long press on a chat bubble offers and does: quote, copy, quick add as a task, habit
// or list item, archive or take out of the archive, and recall an own text message. The view
// opens the sheet with open(), asks first where a row needs it (recall) and reports the choice.
class MessageActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY sourcesChanged)
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY sourcesChanged)
    Q_PROPERTY(veyra::BoardSession* session READ session WRITE setSession NOTIFY sourcesChanged)
    // The rows of the action sheet: maps with "key", "icon" and "label".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY opened)
    // The text that quick add would add, and where it can go: maps with "key", "icon", "color"
    // (a list's colour, empty otherwise), "title" and "subtitle".
    Q_PROPERTY(QString quickAddText READ quickAddText NOTIFY opened)
    Q_PROPERTY(QVariantList quickAddTargets READ quickAddTargets NOTIFY opened)

public:
    // Quick add keeps this many user-perceived characters of the text.
    static constexpr int quickAddLength = 60;

    explicit MessageActions(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] BoardSession* session() const { return _session; }
    void setSession(BoardSession* session);

    // Takes the message the sheet is about, as it is now; false for an unknown id and for a
    // note, which has no actions.
    Q_INVOKABLE bool open(const QString& messageId);
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] QString quickAddText() const;
    [[nodiscard]] QVariantList quickAddTargets() const;

    // The chosen row: "reply", "copy" and "archive" act at once; "add" asks for quickAddRequested
    // and "recall" for recallRequested, whose answers come back through quickAdd() and recall().
    Q_INVOKABLE void choose(const QString& key);
    QCoro::Task<void> act(QString key);
    // "plan", "habit" or "list:" and a list id.
    Q_INVOKABLE void quickAdd(const QString& target);
    // The confirmed recall of the opened message.
    Q_INVOKABLE void recall() { (void)recallNow(); }
    QCoro::Task<bool> recallNow();

    // The first 60 user-perceived characters of the trimmed text, with "…" when it was longer.
    [[nodiscard]] static QString shortened(const QString& text);

signals:
    void sourcesChanged();
    void opened();
    void quickAddRequested();
    void recallRequested();
    // The "查看" action of the archived toast: the archive page is wanted.
    void archiveViewRequested();

private:
    [[nodiscard]] bool mine() const;
    // The opened message as the board has it now; none once it is gone or was recalled.
    [[nodiscard]] std::optional<CoupleMessage> stillOnBoard() const;
    QCoro::Task<void> toggleArchive();

    QPointer<SyncService> _sync;
    QPointer<AppStore> _store;
    QPointer<BoardSession> _session;
    std::optional<CoupleMessage> _message;
    bool _archived = false;
    bool _busy = false;
};

} // namespace veyra
