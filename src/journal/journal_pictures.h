#pragma once

#include <QString>

#include <optional>

namespace veyra {

class AttachmentFiles;

// The journal's own copies of pictures. A picture is decoded and written again as a JPEG rather
// than copied byte for byte: the copy is upright whatever orientation the camera recorded, holds
// no metadata of the source, and a file that is no picture at all never gets in.
class JournalPictures {
public:
    // Pictures per entry.
    static constexpr int limit = 9;
    static constexpr int jpegQuality = 82;
    // Pictures whose decoded pixels would take more are refused before they are decoded.
    static constexpr qint64 maxDecodedBytes = 256ll * 1024 * 1024;

    // Writes the picture into the journal image folder as "<time id>_<base name>.jpg" and returns
    // the copy's full path; nothing when the source cannot be decoded or written.
    [[nodiscard]] static std::optional<QString> copyIn(const AttachmentFiles& files, const QString& sourcePath);
};

} // namespace veyra
