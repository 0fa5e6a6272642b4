/*
 * Exposes a book's finished rows to QML as a flat list model. MilestoneBook hands over complete
 * lists through setRows(), the keyed base class applies them, and data() then serves single fields
 * under the names from roleNames(). A new field therefore needs a role, a case in data() and a
 * name.
 */
#include "milestones/milestone_book_rows.h"

namespace veyra {

QVariant MilestoneBookRowModel::data(const QModelIndex& index, int role) const
{
    // A row index with a parent is refused too, as the list has no nested levels.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MilestoneBookRow& row = rowAt(index.row());
    switch (role) {
    case MilestoneIdRole: return row.milestoneId;
    case SectionRole: return row.section;
    case TitleRole: return row.title;
    case HeadlineRole: return row.headline;
    case DateLineRole: return row.dateLine;
    case DaysTextRole: return row.daysText;
    case DetailLineRole: return row.detailLine;
    case DaysLabelRole: return row.daysLabel;
    case TintRole: return row.color;
    case IconRole: return row.icon;
    case PinnedRole: return row.pinned;
    case EditableRole: return row.editable;
    case UnverifiedRole: return row.unverified;
    case SoonRole: return row.soon;
    default: return {};
    }
}

QHash<int, QByteArray> MilestoneBookRowModel::roleNames() const
{
    // The row's key has no role, so delegates see only the plain milestoneId; the color field goes
    // by the name "tint".
    return {
        {MilestoneIdRole, "milestoneId"},
        {SectionRole, "section"},
        {TitleRole, "title"},
        {HeadlineRole, "headline"},
        {DateLineRole, "dateLine"},
        {DaysTextRole, "daysText"},
        {DetailLineRole, "detailLine"},
        {DaysLabelRole, "daysLabel"},
        {TintRole, "tint"},
        {IconRole, "icon"},
        {PinnedRole, "pinned"},
        {EditableRole, "editable"},
        {UnverifiedRole, "unverified"},
        {SoonRole, "soon"},
    };
}

void MilestoneBookRowModel::setRows(const QList<MilestoneBookRow>& rows)
{
    if (applyRows(rows))
        emit countChanged();
}

QStringList MilestoneBookRowModel::milestoneIds() const
{
    QStringList ids;
    // These are the unprefixed ids, so an own and a partner's row could yield the same one.
    for (const MilestoneBookRow& row : rows())
        ids.append(row.milestoneId);
    return ids;
}

} // namespace veyra
