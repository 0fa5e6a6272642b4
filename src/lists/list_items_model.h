#pragma once

#include "components/keyed_row_model.h"
#include "data/app_store.h"

#include <QColor>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The items of one list as rows: the undone ones in display order, then the done ones in stored
// order, or only one of the two parts. Follows the store row by row, so a row that stays keeps
// its delegate. Also the list's progress over all its items, whatever part the rows show. Made by
// QML, it reads the store once, when all its properties are set.
class ListItemsModel : public VEYRA_KEYED_ROW_MODEL(ListItem), public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString listId READ listId WRITE setListId NOTIFY listIdChanged)
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY partChanged)
    // The most rows held, the first in order; -1 for all. A view of a long list holds a batch and
    // raises the limit as the end of its rows comes near the screen.
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    // The rows of the part, held or not.
    Q_PROPERTY(int available READ available NOTIFY rowsChanged)
    Q_PROPERTY(bool listExists READ listExists NOTIFY rowsChanged)
    Q_PROPERTY(QString listName READ listName NOTIFY rowsChanged)
    Q_PROPERTY(QColor listColor READ listColor NOTIFY rowsChanged)
    // The list's ListShareMode: 0 private, 1 shared to read, 2 co-edited.
    Q_PROPERTY(int shareMode READ shareMode NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY rowsChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY rowsChanged)
    // Done items over all items; 0 for an empty list.
    Q_PROPERTY(double progress READ progress NOTIFY rowsChanged)
    // "已完成 1/3" and "33%".
    Q_PROPERTY(QString progressText READ progressText NOTIFY rowsChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY rowsChanged)

public:
    enum class Part { All, Undone, Done };
    Q_ENUM(Part)

    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        DoneRole,
        NoteRole,
        DateRole, // date key, empty when none
        AttachmentCountRole,
    };
    Q_ENUM(Role)

    explicit ListItemsModel(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] QString listId() const { return _listId; }
    void setListId(const QString& listId);
    [[nodiscard]] Part part() const { return _part; }
    void setPart(Part part);
    [[nodiscard]] int limit() const { return _limit; }
    void setLimit(int limit);
    [[nodiscard]] int available() const { return _available; }

    [[nodiscard]] bool listExists() const { return _list.has_value(); }
    [[nodiscard]] QString listName() const { return _list ? _list->name : QString(); }
    [[nodiscard]] QColor listColor() const;
    [[nodiscard]] int shareMode() const { return _list ? int(_list->shareMode()) : 0; }
    [[nodiscard]] int doneCount() const { return _list ? _list->doneCount() : 0; }
    [[nodiscard]] int totalCount() const { return _list ? int(_list->items.size()) : 0; }
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString percentText() const;
    // The whole percentage of `done` among `total`, halves rounded up; 0 when `total` is 0.
    [[nodiscard]] static int percentOf(int done, int total);

    // Moves an undone item, by positions among the undone items in display order, as a drag of
    // the undone rows reports them.
    Q_INVOKABLE void reorder(int from, int to);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void classBegin() override { _completing = true; }
    void componentComplete() override;

signals:
    void storeChanged();
    void listIdChanged();
    void partChanged();
    void limitChanged();
    void rowsChanged();

private:
    // `now` takes every row the limit lets in at once. `later` follows a change of the store: in a
    // limited window, the rows after the last one held come after the current event, so a tick
    // takes its row away now and the row that moves up into the window is made in a later event.
    enum class Growth { now, later };
    void follow();
    void rebuild(Growth growth = Growth::now);
    // The rows of `next` up to the last one held now; asks for the rest after the current event.
    qsizetype heldPrefix(const QList<ListItem>& next);

    QPointer<AppStore> _store;
    QString _listId;
    Part _part = Part::All;
    int _limit = -1;
    int _available = 0;
    bool _growthPending = false;
    bool _completing = false;
    std::optional<TaskList> _list;
};

} // namespace veyra
