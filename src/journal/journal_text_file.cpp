#include "journal/journal_text_file.h"

#include <QFile>
#include <QStringDecoder>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString decodeStrictly(QStringDecoder decoder, const QByteArray& bytes, bool* valid)
{
    QString text = decoder.decode(bytes);
    *valid = !decoder.hasError();
    return text;
}

} // namespace

QString JournalTextFile::decode(const QByteArray& bytes)
{
    // A byte-order mark names its encoding; the decoders drop the mark itself.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*marked).decode(bytes);
    bool valid = false;
    QString utf8 = decodeStrictly(QStringDecoder(QStringConverter::Utf8), bytes, &valid);
    QStringDecoder gb18030("GB18030");
    if (valid || !gb18030.isValid())
        return utf8;
    return gb18030.decode(bytes);
}

JournalTextFile::Result JournalTextFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.error = failedText};
    if (file.size() > sizeLimit)
        return {.error = u"文件太大，请选择 1 MB 以内的文本文件"_s};
    // The bound is read too, so that a file growing while it is read is still refused.
    const QByteArray bytes = file.read(sizeLimit + 1);
    if (bytes.size() > sizeLimit)
        return {.error = u"文件太大，请选择 1 MB 以内的文本文件"_s};
    if (file.error() != QFileDevice::NoError)
        return {.error = failedText};
    return {.text = decode(bytes).trimmed()};
}

} // namespace veyra
