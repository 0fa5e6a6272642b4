#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace veyra {

// Opens files with the desktop's own programs. Only files inside the application's own folders, or
// files the user chose in a file dialog, are handed over: a path from a synced document or an
// imported file cannot make the desktop open or run anything else.
class ExternalOpener {
public:
    // Hands a file URL to the desktop; false when it could not.
    using Launcher = std::function<bool(const QUrl&)>;

    explicit ExternalOpener(QStringList allowedFolders, Launcher launcher = defaultLauncher());

    // A file the user picked; it may be opened from now on.
    void allowChosenFile(const QString& path);
    [[nodiscard]] bool mayOpen(const QString& path) const;
    // Opens the file or folder when allowed; a refused, missing or failed one is only written to the
    // debug console. Answers whether it was handed over.
    bool openExternally(const QString& path) const;

    [[nodiscard]] static Launcher systemLauncher();
    // The launcher of openers built without one: the desktop's, unless a test installed another.
    [[nodiscard]] static Launcher defaultLauncher();
    // Installs the default launcher for the whole process; an empty one restores the desktop's.
    static void setDefaultLauncher(Launcher launcher);

private:
    QStringList _folders;  // canonical, each ending in "/"
    QSet<QString> _chosen; // canonical paths
    Launcher _launcher;
};

} // namespace veyra
