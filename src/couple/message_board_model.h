#pragma once

#include "couple/board_session.h"
#include "sync/couple_models.h"
#include "sync/sync_service.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The board's messages newest first (row 0 is drawn at the bottom of a bottom-to-top list),
// with what each bubble shows worked out from its neighbours: groups, day pills, quotes, the
// read tick and whether it arrived since the board last showed it. The sync engine's list is
// followed by ranges: a message that arrives is one inserted row and its neighbour's update.
// A message nothing proves the author of is never drawn as either person's: it is not "mine",
// carries no tick and is not counted among the arrivals.
class MessageBoardModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A message board's controller owns its messages")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1, // "messageId": QML reserves "id"
        ByAccountIdRole,
        KindRole,
        TextRole,
        CreatedAtRole,
        ReplyToRole, // the quoted id; empty when none
        MineRole,
        NoteRole, // drawn as a centred note: a system or recalled message
        NoteTextRole,
        FirstOfGroupRole,
        LastOfGroupRole,
        DayLabelRole, // the day pill above the message; empty when none stands there
        TimeLabelRole,
        FullTimeLabelRole,
        ShowTimeRole,
        TickRole,     // "single", "double" or empty: only the newest own message has one
        HasQuoteRole, // the quoted message is on the board
        QuoteAuthorRole,
        QuoteTextRole,
        FreshRole,      // arrived since the board last showed its messages: plays the appear animation
        UnverifiedRole, // nothing proves who wrote it: drawn apart, neither own nor the partner's
    };
    Q_ENUM(Role)

    explicit MessageBoardModel(QObject* parent = nullptr);

    // Follows this engine's messages; the session says which messages were shown before.
    void setSources(SyncService* sync, BoardSession* session);

    [[nodiscard]] int count() const { return int(_messages.size()); }
    // The message of a row, newest first.
    [[nodiscard]] const CoupleMessage& messageAt(int row) const { return _messages.at(internal(row)); }
    // The messages that arrived since the last call were shown once: they stop being fresh.
    Q_INVOKABLE void settleFresh();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    // Messages the board had not shown before came in; unverified ones are not counted.
    void freshArrived(int count);

private:
    // Rows count from the newest message; the list keeps the engine's order.
    [[nodiscard]] qsizetype internal(int row) const { return _messages.size() - 1 - row; }
    [[nodiscard]] int rowOf(qsizetype internalIndex) const { return int(_messages.size() - 1 - internalIndex); }

    void follow();
    // Every row's day pill and times, read again in the local time of now.
    void relabel();
    // Brings the rows in line with the engine's list; false when only messages were appended.
    bool applyMessages(const QList<CoupleMessage>& next);
    void appendFrom(const QList<CoupleMessage>& next);
    void mergeFrom(const QList<CoupleMessage>& next);
    void rebuildIndex();
    void takeFresh(const CoupleMessage& message);
    [[nodiscard]] qsizetype newestOwnIndex() const;
    [[nodiscard]] bool isOwn(const CoupleMessage& message) const;
    void changedAt(qsizetype internalIndex);
    void changedAll();

    QPointer<SyncService> _sync;
    QPointer<BoardSession> _session;
    QList<CoupleMessage> _messages;       // oldest first, as the engine keeps them
    QHash<QString, qsizetype> _indexById; // a later duplicate id wins
    QSet<QString> _fresh;
    int _freshArrived = 0;
    QString _ownId;
    QString _partnerName;
    qint64 _partnerReadAt = 0;
    QDate _today;
    qsizetype _newestOwn = -1;
};

} // namespace veyra
