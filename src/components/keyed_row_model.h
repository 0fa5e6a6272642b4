#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

namespace veyra {

// A list model whose rows carry an id (`Row::id`). A new list is applied as removals, moves,
// insertions and changed rows, so a row that stays keeps its delegate (and with it a running
// animation or a burn) while the rows around it change. Derived models name the roles.
template <typename Row>
class KeyedRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int count() const { return int(_rows.size()); }
    [[nodiscard]] const Row& rowAt(qsizetype row) const { return _rows.at(row); }
    [[nodiscard]] const QList<Row>& rows() const { return _rows; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(_rows.size());
    }

protected:
    // Returns whether the number of rows changed.
    bool applyRows(const QList<Row>& next)
    {
        const qsizetype countBefore = _rows.size();
        if (_rows.isEmpty() && !next.isEmpty()) {
            // A first fill, as a page opens: one insertion of everything.
            beginInsertRows({}, 0, int(next.size()) - 1);
            _rows = next;
            endInsertRows();
            return true;
        }
        QSet<QString> wanted;
        for (const Row& row : next)
            wanted.insert(row.id);
        for (qsizetype row = _rows.size() - 1; row >= 0; --row) {
            if (!wanted.contains(_rows.at(row).id))
                removeAt(row);
        }
        for (qsizetype row = 0; row < next.size(); ++row) {
            if (row >= _rows.size() || _rows.at(row).id != next.at(row).id) {
                const qsizetype from = laterIndexOf(next.at(row).id, row + 1);
                if (from < 0) {
                    beginInsertRows({}, int(row), int(row));
                    _rows.insert(row, next.at(row));
                    endInsertRows();
                    continue;
                }
                beginMoveRows({}, int(from), int(from), {}, int(row));
                _rows.move(from, row);
                endMoveRows();
            }
            if (!(_rows.at(row) == next.at(row))) {
                _rows[row] = next.at(row);
                emit dataChanged(index(int(row)), index(int(row)));
            }
        }
        // Rows beyond the new list are left only by repeated ids.
        while (_rows.size() > next.size())
            removeAt(_rows.size() - 1);
        return _rows.size() != countBefore;
    }

private:
    qsizetype laterIndexOf(const QString& id, qsizetype from) const
    {
        for (qsizetype row = from; row < _rows.size(); ++row) {
            if (_rows.at(row).id == id)
                return row;
        }
        return -1;
    }

    void removeAt(qsizetype row)
    {
        beginRemoveRows({}, int(row), int(row));
        _rows.removeAt(row);
        endRemoveRows();
    }

    QList<Row> _rows;
};

} // namespace veyra

// The base of a keyed list model, for its class head: `class X : public VEYRA_KEYED_ROW_MODEL(Row)`.
// Qt 6.4's type registrar records no template base, and QML tools would then not know the model as
// a QAbstractListModel; moc is shown that class instead. KeyedRowModel adds no meta-object of its
// own, so the code moc writes is the same either way.
#ifdef Q_MOC_RUN
#define VEYRA_KEYED_ROW_MODEL(Row) QAbstractListModel
#else
#define VEYRA_KEYED_ROW_MODEL(Row) veyra::KeyedRowModel<Row>
#endif
