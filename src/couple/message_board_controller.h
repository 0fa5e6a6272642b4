#pragma once

#include "couple/board_session.h"
#include "couple/message_board_model.h"
#include "sync/sync_service.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The rules of the message board while its tab is shown: its messages, the empty state, the two
// warning lines, and the jump-to-latest button that counts what arrived while the list was
// scrolled away from the newest message.
class MessageBoardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY sourcesChanged)
    Q_PROPERTY(veyra::BoardSession* session READ session WRITE setSession NOTIFY sourcesChanged)
    Q_PROPERTY(veyra::MessageBoardModel* messages READ messages CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    // "只加载了最近一部分留言" stands above the list.
    Q_PROPERTY(bool truncatedNotice READ truncatedNotice NOTIFY stateChanged)
    // The partner's identity key changed: the warning box stands above the list.
    Q_PROPERTY(bool identityWarning READ identityWarning NOTIFY stateChanged)
    // The list is scrolled away from the newest message.
    Q_PROPERTY(bool showJump READ showJump NOTIFY jumpChanged)
    Q_PROPERTY(int newCount READ newCount NOTIFY jumpChanged)
    Q_PROPERTY(bool jumpButtonShown READ jumpButtonShown NOTIFY jumpChanged)
    // The badge: the count, "99+" from 100.
    Q_PROPERTY(QString jumpBadge READ jumpBadge NOTIFY jumpChanged)

public:
    // Within this distance of the newest message the list counts as at the latest.
    static constexpr qreal latestSlack = 48;

    explicit MessageBoardController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] BoardSession* session() const { return _session; }
    void setSession(BoardSession* session);
    [[nodiscard]] MessageBoardModel* messages() { return &_messages; }

    [[nodiscard]] bool empty() const { return _messages.count() == 0; }
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] bool truncatedNotice() const;
    [[nodiscard]] bool identityWarning() const;
    [[nodiscard]] bool showJump() const { return _showJump; }
    [[nodiscard]] int newCount() const { return _newCount; }
    [[nodiscard]] bool jumpButtonShown() const { return _showJump && _newCount > 0; }
    [[nodiscard]] QString jumpBadge() const;

    // The list's distance from its newest message, in logical pixels; negative (or zero) while
    // the list has no scroll position yet.
    Q_INVOKABLE void scrolled(qreal distanceFromLatest);
    // The button's tap: the count goes, and the view scrolls to the newest message.
    Q_INVOKABLE void jumpToLatest();

signals:
    void sourcesChanged();
    void stateChanged();
    void jumpChanged();

private:
    void onFresh(int count);

    QPointer<SyncService> _sync;
    QPointer<BoardSession> _session;
    MessageBoardModel _messages;
    bool _showJump = false;
    int _newCount = 0;
};

} // namespace veyra
