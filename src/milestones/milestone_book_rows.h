#pragma once

#include "components/keyed_row_model.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// One milestone as a row of a book, its texts worked out for the book's display settings.
struct MilestoneBookRow {
    QString id; // the row's key: the milestone's id, prefixed for a partner's milestone
    QString milestoneId;
    QString section; // "置顶", "即将到来" or "已过去"
    QString title;
    QString headline;   // title, "置顶" while pinned, "<partner> 添加" on a partner row
    QString dateLine;   // the lunar or solar date and the repeat word
    QString daysText;   // the countdown at the row's end
    QString detailLine; // the partner detail sheet's line
    QString daysLabel;  // the countdown whatever the past-days switch says
    QColor color;
    QString icon; // material icon name
    bool pinned = false;
    bool editable = false;   // the user's own milestone
    bool unverified = false; // the partner's, from a snapshot nothing proves to be theirs
    bool soon = false;       // coming within three days (today included)

    friend bool operator==(const MilestoneBookRow&, const MilestoneBookRow&) = default;
};

// The rows of a book's card or page. A row that stays keeps its delegate, so a burn or an open
// swipe pane survives the changes around it.
class MilestoneBookRowModel : public VEYRA_KEYED_ROW_MODEL(MilestoneBookRow) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A MilestoneBook owns its row models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        MilestoneIdRole = Qt::UserRole + 1,
        SectionRole,
        TitleRole,
        HeadlineRole,
        DateLineRole,
        DaysTextRole,
        DetailLineRole,
        DaysLabelRole,
        TintRole,
        IconRole,
        PinnedRole,
        EditableRole,
        UnverifiedRole,
        SoonRole,
    };

    using KeyedRowModel::KeyedRowModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<MilestoneBookRow>& rows);
    // The milestones in row order.
    [[nodiscard]] Q_INVOKABLE QStringList milestoneIds() const;

signals:
    void countChanged();
};

} // namespace veyra
