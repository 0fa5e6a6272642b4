#include "platform/save_file_choice.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace veyra {

namespace {

// Qt Quick's own file dialog, shown where the desktop offers none, hands a typed name over as the
// folder's path and the name in a URL without the file scheme; its parser took a '?' or '#' in the
// name for a query or fragment, which belong back in the path.
[[nodiscard]] QString localPathOf(const QUrl& chosen)
{
    if (chosen.isLocalFile())
        return chosen.toLocalFile();
    if (!chosen.scheme().isEmpty() || !chosen.host().isEmpty())
        return {};
    QString path = chosen.path(QUrl::FullyDecoded);
    if (chosen.hasQuery())
        path += u'?' + chosen.query(QUrl::FullyDecoded);
    if (chosen.hasFragment())
        path += u'#' + chosen.fragment(QUrl::FullyDecoded);
    return QDir::isAbsolutePath(path) ? path : QString();
}

} // namespace

SaveFileChoice::SaveFileChoice(const QUrl& chosen, const QString& defaultSuffix) : _path(localPathOf(chosen))
{
    // As the desktop's own dialogs do: a name without a dot gets the suffix of the offered type.
    const QFileInfo file(_path);
    if (!_path.isEmpty() && !defaultSuffix.isEmpty() && !file.isDir() && !file.fileName().contains(u'.'))
        _path += u'.' + defaultSuffix;
}

QString SaveFileChoice::problem() const
{
    if (_path.isEmpty())
        return u"请选择本机上的一个文件"_s;
    const QFileInfo file(_path);
    if (file.isDir())
        return u"「%1」是一个文件夹，请输入文件名"_s.arg(QDir::toNativeSeparators(_path));
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return u"文件夹「%1」不存在"_s.arg(QDir::toNativeSeparators(folder.filePath()));
    // The file is replaced through a new one beside it, so the folder must take new files.
    if (!folder.isWritable())
        return u"没有权限写入文件夹「%1」"_s.arg(QDir::toNativeSeparators(folder.filePath()));
    return {};
}

} // namespace veyra
