#pragma once

#include "sync/couple_models.h"
#include "sync/sync_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace veyra {

// What the bound view keeps for its message board while the board tab comes and goes: the
// draft, the message the next send quotes, and the ids of the messages already shown once.
// It also sends the draft.
class BoardSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool replying READ replying NOTIFY replyChanged)
    Q_PROPERTY(QString replyToId READ replyToId NOTIFY replyChanged)
    // "回复自己" or "回复 " and the partner's name.
    Q_PROPERTY(QString replyTitle READ replyTitle NOTIFY replyChanged)
    // The quoted text; the recalled text once the quoted message was recalled.
    Q_PROPERTY(QString replyText READ replyText NOTIFY replyChanged)
    // The last edit of the draft did not fit in its 800 characters; the field says so.
    Q_PROPERTY(bool limitReached READ limitReached NOTIFY limitReachedChanged)

public:
    static constexpr int maxDraftLength = 800;

    explicit BoardSession(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] QString draft() const { return _draft; }
    // Longer text is cut to the field's limit.
    void setDraft(const QString& draft);
    // The field's edit of the draft, the cursor at the end of what it put in. The draft keeps its
    // text and takes of the insertion what fits. Returns the kept "text" and the "cursor".
    Q_INVOKABLE QVariantMap editDraft(const QString& edited, int cursor);
    [[nodiscard]] bool limitReached() const { return _limitReached; }

    [[nodiscard]] bool replying() const { return _replyingTo.has_value(); }
    [[nodiscard]] QString replyToId() const { return _replyingTo ? _replyingTo->id : QString(); }
    [[nodiscard]] QString replyTitle() const;
    [[nodiscard]] QString replyText() const;
    [[nodiscard]] const std::optional<CoupleMessage>& replyingTo() const { return _replyingTo; }

    // The next send quotes the board's message with this id; an unknown id changes nothing.
    Q_INVOKABLE void replyTo(const QString& messageId);
    // A bubble pulled far enough aside: a selection haptic, then replyTo().
    Q_INVOKABLE void swipedToReply(const QString& messageId);
    Q_INVOKABLE void cancelReply();

    // Sends the trimmed draft with the quote. The draft and the quote are cleared at once and
    // come back when nothing was sent: the draft only when nothing new was typed meanwhile, the
    // quote only when its message is still on the board. True when the message went out.
    QCoro::Task<bool> send();
    Q_INVOKABLE void sendDraft() { (void)send(); }

    [[nodiscard]] bool seen(const QString& messageId) const { return _seen.contains(messageId); }
    void markSeen(const QString& messageId) { _seen.insert(messageId); }

signals:
    void syncChanged();
    void draftChanged();
    void replyChanged();
    void limitReachedChanged();
    // The draft came back after a failed send; the field puts the cursor at its end.
    void draftRestored();

private:
    void refreshReply();
    void setLimitReached(bool reached);
    [[nodiscard]] std::optional<CoupleMessage> lastMessageWithId(const QString& id) const;

    QPointer<SyncService> _sync;
    QString _draft;
    bool _limitReached = false;
    std::optional<CoupleMessage> _replyingTo;
    QSet<QString> _seen;
};

} // namespace veyra
