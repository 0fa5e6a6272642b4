#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veyra {

// A plain-text file read for the journal editor's text import. Chinese texts come as UTF-8, as
// UTF-16 with a byte-order mark, or in the older GB18030 family (GBK files included), so the
// encoding is found from the bytes rather than assumed.
class JournalTextFile {
public:
    // Larger files are refused: a journal entry is no place for them, and reading them whole
    // would hold the editor up.
    static constexpr qint64 sizeLimit = 1024 * 1024;
    // A file, or a file dialog, that gives nothing to read.
    static inline const QString failedText = QStringLiteral("导入失败，请换一个文本文件试试");

    struct Result {
        QString text;                 // trimmed; empty when the file holds only blanks
        std::optional<QString> error; // the message for the user when the file cannot be taken
    };

    [[nodiscard]] static Result read(const QString& path);

    // UTF-8 with or without a byte-order mark, UTF-16 by its byte-order mark, otherwise GB18030.
    [[nodiscard]] static QString decode(const QByteArray& bytes);
};

} // namespace veyra
