#include "platform/autostart.h"

#include "util/whole_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// The application name as a file name: anything but letters, digits, "-", "_" and "." becomes
// "_", so a name can never reach outside the autostart folder.
QString fileNameOf(const QString& appName)
{
    QString name;
    for (const QChar c : appName)
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' ? c : u'_';
    return name.isEmpty() ? u"Veyra"_s : name;
}

// A text of one line of a desktop entry: line breaks cannot appear in a value.
bool isOneLine(const QString& text) { return !text.contains(u'\n') && !text.contains(u'\r'); }

} // namespace

AutoStart::AutoStart(QString folder) : _folder(std::move(folder)) {}

QString AutoStart::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart"_s;
}

void AutoStart::setup(const QString& appName, const QString& executablePath)
{
    _appName = appName;
    _executablePath = executablePath;
}

QString AutoStart::entryPath() const { return _folder + u'/' + fileNameOf(_appName) + u".desktop"_s; }

QString AutoStart::execArgument(const QString& path)
{
    // Inside a quoted argument '"', '`', '$' and '\' take a backslash; the value's own escaping
    // then doubles every backslash, and '%' starts a field code unless doubled.
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += u"\\\\"_s + c;
        else if (c == u'\\')
            quoted += u"\\\\\\\\"_s;
        else if (c == u'%')
            quoted += u"%%"_s;
        else
            quoted += c;
    }
    return u'"' + quoted + u'"';
}

QString AutoStart::enable() const
{
    if (_executablePath.isEmpty() || !isOneLine(_executablePath) || !isOneLine(_appName))
        return u"no usable program path"_s;
    if (!QDir().mkpath(_folder))
        return u"cannot create "_s + _folder;
    const QString entry
        = u"[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n"_s.arg(
            _appName.isEmpty() ? u"Veyra"_s : _appName, execArgument(_executablePath));
    return replaceWholeFile(entryPath(), entry.toUtf8());
}

QString AutoStart::disable() const
{
    QFile file(entryPath());
    if (!file.exists() || file.remove())
        return {};
    return file.errorString();
}

bool AutoStart::isEnabled() const { return QFile::exists(entryPath()); }

} // namespace veyra
