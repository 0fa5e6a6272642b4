#pragma once

#include <QString>

namespace veyra {

// Start with login through an XDG autostart entry: a desktop file in the user's autostart folder.
class AutoStart {
public:
    // The folder is "autostart" in the user's config folder unless a test names another.
    explicit AutoStart(QString folder = defaultFolder());

    // The name gives the file name and the entry's name; the program is started by its path.
    void setup(const QString& appName, const QString& executablePath);

    // Each gives an empty text on success, else what went wrong.
    [[nodiscard]] QString enable() const;
    [[nodiscard]] QString disable() const;
    [[nodiscard]] bool isEnabled() const;

    [[nodiscard]] QString entryPath() const;
    [[nodiscard]] static QString defaultFolder();
    // The program path as one argument of the entry's Exec line.
    [[nodiscard]] static QString execArgument(const QString& path);

private:
    QString _folder;
    QString _appName;
    QString _executablePath;
};

} // namespace veyra
