#pragma once

#include "partner/partner_comments.h"

#include <QList>

namespace veyra::test {

// Comments kept in a list; a send is recorded and answered at once with `failure`. QML tests reach
// it as the singleton `TestComments`.
class FakePartnerComments final : public PartnerComments {
    Q_OBJECT

public:
    struct Sent {
        QString displayTitle;
        QString targetId;
        QString targetKind;
        std::optional<QString> emoji;
        QString text;
        bool operator==(const Sent&) const = default;
    };

    [[nodiscard]] QList<CoupleComment> myCommentsFor(const QString& targetId, const QString& targetKind) const override
    {
        QList<CoupleComment> mine;
        for (const CoupleComment& comment : comments) {
            if (comment.targetId == targetId && comment.targetKind == targetKind)
                mine << comment;
        }
        return mine;
    }

    QCoro::Task<QString> addComment(QString displayTitle, QString targetId, QString targetKind,
                                    std::optional<QString> emoji, QString text) override
    {
        sent << Sent{displayTitle, targetId, targetKind, emoji, text};
        co_return QString(failure); // a copy: the promise moves from what it is given
    }

    // An own comment on a partner task: a reaction when `kind` is "emoji", else a note.
    Q_INVOKABLE void addOwn(const QString& targetId, const QString& kind, const QString& emojiOrText)
    {
        CoupleComment comment;
        comment.targetId = targetId;
        comment.targetKind = QStringLiteral("task");
        comment.kind = kind;
        if (kind == QStringLiteral("emoji"))
            comment.emoji = emojiOrText;
        else
            comment.text = emojiOrText;
        comments.prepend(comment);
        emit changed();
    }
    [[nodiscard]] bool partnerUnverified() const override { return unverified; }
    Q_INVOKABLE void setPartnerUnverified(bool value)
    {
        unverified = value;
        emit changed();
    }
    // What every send answers from now on; empty: it went out.
    Q_INVOKABLE void setFailure(const QString& message) { failure = message; }
    Q_INVOKABLE void clear()
    {
        comments.clear();
        sent.clear();
        failure.clear();
        unverified = false;
        emit changed();
    }
    // The sends so far as "kind:value" texts ("emoji:like", "text:加油").
    [[nodiscard]] Q_INVOKABLE QStringList sentTexts() const
    {
        QStringList texts;
        for (const Sent& s : sent)
            texts << (s.emoji ? QStringLiteral("emoji:") + *s.emoji : QStringLiteral("text:") + s.text);
        return texts;
    }

    QList<CoupleComment> comments;
    QList<Sent> sent;
    QString failure;
    bool unverified = false;
};

} // namespace veyra::test
