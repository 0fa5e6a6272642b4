/*
 * Turns the recovery codes into the texts the user keeps, one for a file and one for the
 * clipboard, and writes the file.
 */
#include "recovery/recovery_codes.h"

#include "util/whole_file.h"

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
    // Written as UTF-8, which the Chinese heading needs.
    return replaceWholeFile(path, fileText(codes).toUtf8(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace veyra::recovery_codes
