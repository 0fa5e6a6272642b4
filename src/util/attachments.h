#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace veyra {

// Folder names under the documents folder that hold the copies records refer to.
[[nodiscard]] QString itemAttachmentsFolder(); // "item_attachments": list item attachments
[[nodiscard]] QString journalImagesFolder();   // "journal_images": journal entry images

// The application's own copies of files that list items and journal entries carry, kept in two
// folders under the documents folder.
class AttachmentFiles {
public:
    // documentsDir: the user's documents folder (QStandardPaths::DocumentsLocation in the app).
    explicit AttachmentFiles(QString documentsDir);

    [[nodiscard]] QString documentsDir() const { return _documentsDir; }
    [[nodiscard]] QString folderPath(const QString& folder) const;

    // Copies the source into the folder as "<base-36 microseconds>_<base name>" and returns the
    // copy's full path; nothing when the source is missing or the copy fails.
    [[nodiscard]] std::optional<QString> copyIntoAppDir(const QString& sourcePath, const QString& folder) const;

    // Deletes the file only when it lies directly in the folder (after resolving "..", links and
    // the like); anything else, and any failure, is left alone.
    void deleteAttachQuietly(const QString& path, const QString& folder) const;

    // Plain files directly in the folder, as full paths; empty when the folder is missing.
    [[nodiscard]] QStringList filesIn(const QString& folder) const;

private:
    QString _documentsDir;
};

// The files records refer to, each by the path it resolves to ("..", links, repeated
// separators), so that a file is known as referenced under any spelling of its path.
class ReferencedFiles {
public:
    explicit ReferencedFiles(const QSet<QString>& paths);
    [[nodiscard]] bool contains(const QString& path) const;

private:
    QSet<QString> _resolved;
};

} // namespace veyra
