#pragma once

#include "data/plan_task.h"
#include "partner/partner_comments.h"

#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// A partner's task as its row and its sheet show it, for one day: done mark, time, details and the
// number of comments the user sent on it. Read-only: nothing here changes the partner's data.
class PartnerTaskView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::PartnerComments* comments READ comments WRITE setComments NOTIFY changed)
    // The task in its stored JSON form; a map, since QML tools know no QJsonObject.
    Q_PROPERTY(QVariantMap task READ task WRITE setTask NOTIFY changed)
    // Date key of the day the row stands for; today when empty.
    Q_PROPERTY(QString day READ day WRITE setDay NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(QString timeLabel READ timeLabel NOTIFY changed)
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY changed)
    Q_PROPERTY(bool starred READ starred NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(int commentCount READ commentCount NOTIFY changed)
    // The partner's shared part this task came with is not proven to be the partner's.
    Q_PROPERTY(bool unverified READ unverified NOTIFY changed)

public:
    explicit PartnerTaskView(QObject* parent = nullptr);

    [[nodiscard]] PartnerComments* comments() const { return _comments; }
    void setComments(PartnerComments* comments);
    [[nodiscard]] QVariantMap task() const { return _json.toVariantMap(); }
    void setTask(const QVariantMap& task) { setTaskJson(QJsonObject::fromVariantMap(task)); }
    void setTaskJson(const QJsonObject& json);
    [[nodiscard]] QString day() const { return _day; }
    void setDay(const QString& day);

    [[nodiscard]] QString taskId() const { return _task.id; }
    [[nodiscard]] QString title() const { return _task.title; }
    [[nodiscard]] bool done() const { return _task.isDoneOn(shownDay()); }
    [[nodiscard]] QString timeLabel() const { return _task.timeLabel(); }
    [[nodiscard]] QString detailLine() const;
    [[nodiscard]] bool starred() const { return _task.starred; }
    [[nodiscard]] QString note() const { return _task.note; }
    [[nodiscard]] int commentCount() const;
    [[nodiscard]] bool unverified() const { return _comments && _comments->partnerUnverified(); }

signals:
    void changed();

private:
    [[nodiscard]] QDate shownDay() const;

    QPointer<PartnerComments> _comments;
    QJsonObject _json;
    PlanTask _task;
    QString _day;
};

// The sheet in which the user reacts to, or leaves a note on, one of the partner's items, and sees
// what they already sent. The sheet stays while a send runs and closes once the comment went out
// (closeRequested); a failure shows "发送失败：" with the engine's message and leaves the sheet with
// what was typed. Closed by the person during a send, the sheet leaves the send to run to its end.
class EvaluateSheetController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::PartnerComments* comments READ comments WRITE setComments NOTIFY changed)
    Q_PROPERTY(QString targetId MEMBER _targetId NOTIFY changed)
    // "task" or "habit".
    Q_PROPERTY(QString targetKind MEMBER _targetKind NOTIFY changed)
    Q_PROPERTY(QString displayTitle MEMBER _displayTitle NOTIFY changed)
    // The word for the item's kind in the heading.
    Q_PROPERTY(QString kindLabel MEMBER _kindLabel NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString quotedTitle READ quotedTitle NOTIFY changed)
    // {value, icon, label} in the order offered.
    Q_PROPERTY(QVariantList reactions READ reactions CONSTANT)
    // {icon, text} per comment already sent on the item.
    Q_PROPERTY(QVariantList sent READ sent NOTIFY changed)
    // A send runs, or went out and the sheet closes: nothing more is sent from it.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)

public:
    explicit EvaluateSheetController(QObject* parent = nullptr);

    [[nodiscard]] PartnerComments* comments() const { return _comments; }
    void setComments(PartnerComments* comments);
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString quotedTitle() const;
    [[nodiscard]] static QVariantList reactions();
    [[nodiscard]] QVariantList sent() const;
    [[nodiscard]] bool sending() const { return _sending; }

    // Sends the reaction; true when the send started.
    Q_INVOKABLE bool sendReaction(const QString& value);
    // Sends the note without its surrounding blanks; a blank note sends nothing.
    Q_INVOKABLE bool sendNote(const QString& text);

signals:
    void changed();
    void sendingChanged();
    // The comment went out: the sheet closes.
    void closeRequested();

private:
    bool send(std::optional<QString> emoji, QString text);
    QCoro::Task<void> runSend(std::optional<QString> emoji, QString text);

    QPointer<PartnerComments> _comments;
    QString _targetId;
    QString _targetKind;
    QString _displayTitle;
    QString _kindLabel;
    bool _sending = false;
};

} // namespace veyra
