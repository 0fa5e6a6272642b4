#pragma once

#include "data/app_data.h"
#include "data/tombstone_map.h"

#include <QList>
#include <QString>

#include <optional>

namespace veyra {

// A file that holds the document and the tombstones which a session could not save before it
// ended, until a later start has taken them back into the store. Two lines: the document's text
// and the tombstones' text, as the store writes them, so the store's own readers read them.
class RecoveryCopy {
public:
    struct Content {
        AppData document;
        TombstoneMap tombstones;
    };

    explicit RecoveryCopy(QString path) : _path(std::move(path)) {}

    // Where the changes of the store at `prefsPath` that it cannot save at quit wait for the
    // next start, in the order they are tried.
    [[nodiscard]] static QList<RecoveryCopy> placesFor(const QString& prefsPath);

    [[nodiscard]] const QString& path() const { return _path; }
    [[nodiscard]] bool exists() const;

    // Replaces the file as a whole; true only once it reads back as written. A failed write
    // leaves an older copy as it was.
    bool keep(const AppData& document, const TombstoneMap& tombstones) const;
    // Nothing when there is no copy or it cannot be read; an unreadable one stays where it is.
    [[nodiscard]] std::optional<Content> read() const;
    void discard() const;

private:
    QString _path;
};

} // namespace veyra
