#include "recovery/recovery_codes.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace veyra::recovery_codes {

QString fileText(const QStringList& codes)
{
    QString text = u"Veyra · 备份恢复码（共 %1 组，请妥善保管）\n\n"_s.arg(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i)
        text += u"%1. %2\n"_s.arg(i + 1).arg(codes[i]);
    return text;
}

QString clipboardText(const QStringList& codes) { return codes.join(u' '); }

QString save(const QString& path, const QStringList& codes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Owner-only before the first byte is written; the rename at commit keeps the mode.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return u"无法设置文件权限"_s;
    }
    const QByteArray bytes = fileText(codes).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace veyra::recovery_codes
