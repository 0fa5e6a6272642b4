#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

class JsonTextWriter;
class TapeObject;

// Id of the reserved default list that takes items whose list is gone.
[[nodiscard]] QString unfiledListId();

// An item of a list.
struct ListItem {
    qint64 updatedAt = 0; // change stamp in ms; set only by the store
    QString id;
    QString title;
    bool done = false;
    qint64 sort = 0; // manual position among the undone items of its list; 0 = none
    QString note;
    QStringList attached; // paths of the item's copies in the attachment folder
    QString date;         // date key or empty

    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonTextWriter& out) const;
    [[nodiscard]] static std::optional<ListItem> fromJson(const QJsonObject& json);
    [[nodiscard]] static std::optional<ListItem> fromJson(const TapeObject& json);

    friend bool operator==(const ListItem&, const ListItem&) = default;
};

// Who of the couple may see and change a list; derived from the list's two flags, not stored.
enum class ListShareMode { off, readOnly, coEdit };

[[nodiscard]] QString toString(ListShareMode mode);

struct TaskList {
    QString id;
    qint64 updatedAt = 0; // change stamp of the list's own fields, not of its items
    QString name;
    QString color;         // colour text, see colorFromHex
    QList<ListItem> items; // stored order; screens order by `sort`
    bool shared = false;   // the partner may see the list
    bool coEdit = false;   // the partner may also tick and add items; false while not shared

    [[nodiscard]] int doneCount() const;
    [[nodiscard]] ListShareMode shareMode() const;
    // Sets `shared`, then `coEdit`, from the chosen mode.
    void setShareMode(ListShareMode mode);

    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonTextWriter& out) const;
    [[nodiscard]] static std::optional<TaskList> fromJson(const QJsonObject& json);
    [[nodiscard]] static std::optional<TaskList> fromJson(const TapeObject& json);

    friend bool operator==(const TaskList&, const TaskList&) = default;
};

// A deleted list item waiting in the trash.
struct TrashEntry {
    QString listId; // the list the item came from
    ListItem item;
    qint64 at = 0; // deletion time in ms; 0 for entries of the old format, never purged by age

    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonTextWriter& out) const;
    [[nodiscard]] static std::optional<TrashEntry> fromJson(const QJsonObject& json);
    [[nodiscard]] static std::optional<TrashEntry> fromJson(const TapeObject& json);

    friend bool operator==(const TrashEntry&, const TrashEntry&) = default;
};

} // namespace veyra
