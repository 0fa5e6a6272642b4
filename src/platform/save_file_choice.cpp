#include "platform/save_file_choice.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace veyra {

SaveFileChoice::SaveFileChoice(const QUrl& chosen, const QString& defaultSuffix)
    : _path(chosen.isLocalFile() ? chosen.toLocalFile() : QString())
{
    // As Qt's own dialog does, and a desktop's dialog may not: a name without a dot gets the suffix
    // of the offered type.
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
