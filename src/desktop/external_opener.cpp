/*
 * Decides by resolved path whether a file may go to the desktop, then passes it to a replaceable
 * launcher. Allowed folders are resolved once, at construction, and chosen files when they are
 * picked. Each request is resolved anew and compared with both.
 */
#include "desktop/external_opener.h"
#include "desktop/desktop_logging.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Symbolic links and ".." are resolved, so a path cannot leave a folder by its spelling.
QString canonical(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath(); }

ExternalOpener::Launcher& installedLauncher()
{
    static ExternalOpener::Launcher launcher;
    return launcher;
}

} // namespace

ExternalOpener::ExternalOpener(QStringList allowedFolders, Launcher launcher) : _launcher(std::move(launcher))
{
    for (const QString& folder : allowedFolders) {
        const QString resolved = canonical(folder);
        // A folder that does not exist resolves to an empty path and stays out for this opener's
        // lifetime, so it must exist before the opener is built. The closing slash keeps
        // "/data/app" from also admitting "/data/app2/x".
        if (!resolved.isEmpty())
            _folders.append(resolved.endsWith(u'/') ? resolved : resolved + u'/');
    }
}

ExternalOpener::Launcher ExternalOpener::systemLauncher()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

ExternalOpener::Launcher ExternalOpener::defaultLauncher()
{
    const Launcher& installed = installedLauncher();
    return installed ? installed : systemLauncher();
}

// Openers already built keep the launcher they were given; only later ones pick this up.
void ExternalOpener::setDefaultLauncher(Launcher launcher) { installedLauncher() = std::move(launcher); }

void ExternalOpener::allowChosenFile(const QString& path)
{
    const QString resolved = canonical(path);
    if (!resolved.isEmpty())
        _chosen.insert(resolved);
}

bool ExternalOpener::mayOpen(const QString& path) const
{
    const QString resolved = canonical(path);
    if (resolved.isEmpty())
        return false;
    if (_chosen.contains(resolved))
        return true;
    // The folders themselves too: a package that is not unpacked is shown in its folder.
    const QString asFolder = resolved + u'/';
    // The added slash lets a folder match itself: "/data/app" becomes "/data/app/", which starts
    // with the stored "/data/app/".
    return std::any_of(_folders.cbegin(), _folders.cend(),
                       [&](const QString& folder) { return asFolder.startsWith(folder); });
}

bool ExternalOpener::openExternally(const QString& path) const
{
    if (!mayOpen(path)) {
        qCDebug(lcDesktop).noquote() << u"openExternally refused a path outside the application's files"_s;
        return false;
    }
    if (!_launcher(QUrl::fromLocalFile(canonical(path)))) {
        qCDebug(lcDesktop).noquote() << u"openExternally: the desktop could not open the file"_s;
        return false;
    }
    return true;
}

} // namespace veyra
