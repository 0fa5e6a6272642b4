#pragma once

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

namespace veyra::test {

// An empty temporary folder for QML tests that save files through a dialog: where the dialog is
// to open, and what the files there hold. QML tests reach it as the singleton `TestFolder`.
class ScratchFolder final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)

public:
    [[nodiscard]] QUrl url() const { return QUrl::fromLocalFile(path()); }
    [[nodiscard]] QString path() const { return _folder.path(); }

    // Removes everything in the folder.
    Q_INVOKABLE void clear() const
    {
        QDir folder(path());
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (!QFile::remove(folder.filePath(name)))
                QDir(folder.filePath(name)).removeRecursively();
        }
    }
    Q_INVOKABLE bool write(const QString& name, const QString& text) const
    {
        QFile file(QDir(path()).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    }
    // The file's text; empty when there is none.
    [[nodiscard]] Q_INVOKABLE QString read(const QString& name) const
    {
        QFile file(QDir(path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The names of the files in the folder, sorted.
    [[nodiscard]] Q_INVOKABLE QStringList files() const { return QDir(path()).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir _folder;
};

} // namespace veyra::test
