#pragma once

#include "data/app_store.h"

#include <QStringList>
#include <QVariantMap>

namespace veyra {

// Copies the picked files, in order, into the item attachment folder, at most `limit` of them;
// a file whose copy fails is skipped. Returns the copies' paths.
[[nodiscard]] QStringList copyIntoItemAttachments(const AppStore& store, const QStringList& sources,
                                                  qsizetype limit = -1);

// Files of the item attachment folder that no record refers to go, once the current change is done.
void discardUnusedItemAttachments(AppStore& store, const QStringList& paths);

// What a sheet shows of one attachment: "path", "name" (attachmentShownName), "image" (a picture
// by its extension) and "url" (a file URL for its thumbnail, empty unless it is a picture in the
// application's attachment folder).
[[nodiscard]] QVariantMap attachmentEntry(const AppStore& store, const QString& path);

// A picture by its extension: .png, .jpg, .jpeg, .webp or .gif, in any case.
[[nodiscard]] bool isImageAttachment(const QString& path);
// The file name after the last "\" and "/".
[[nodiscard]] QString attachmentFileName(const QString& path);
// The file name as the person picked it: without the time prefix that the copy was given.
[[nodiscard]] QString attachmentShownName(const QString& path);

} // namespace veyra
