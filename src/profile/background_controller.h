#pragma once

#include "data/app_store.h"
#include "data/prefs/ui_prefs.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The application's own copies of background pictures: "bg_<milliseconds>.jpg" directly in the
// documents folder. Only such a file is ever deleted, whatever the stored preference names.
namespace background_files {
inline constexpr int maxWidth = 2160;
[[nodiscard]] QString pathFor(const QString& folder, qint64 nowMs);
// The path names an existing plain file (no link) called bg_<digits>.jpg that lies directly in
// the folder once "..", links and repeated separators are resolved.
[[nodiscard]] bool isOwn(const QString& path, const QString& folder);
// Deletes the file when it is one of the own copies; anything else, and any failure, is left
// alone.
void deleteIfOwn(const QString& path, const QString& folder);
} // namespace background_files

// The background sheet: choose a picture (copied as a real JPEG into the documents folder), switch
// the background on or off, its transparency (the inverse of the stored opacity), and the way
// back to the default. It observes UiPrefs, where the app frame reads what to draw.
class BackgroundController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::UiPrefs* prefs READ prefs WRITE setPrefs NOTIFY prefsChanged)
    // Its documents folder is where the copies go.
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    // A background picture is stored (shown or not).
    Q_PROPERTY(bool present READ present NOTIFY changed)
    // The header switch: on while a stored picture is shown.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // 1 − the stored opacity, 0 … 1, as the slider stands.
    Q_PROPERTY(double transparency READ transparency NOTIFY changed)
    // The transparency as a whole percentage: "65%".
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    // A chosen picture is being copied; no second choice starts meanwhile.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static inline const QString failedText = QStringLiteral("背景选择失败，请重试");

    explicit BackgroundController(QObject* parent = nullptr);

    [[nodiscard]] UiPrefs* prefs() const { return _prefs; }
    void setPrefs(UiPrefs* prefs);
    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] bool present() const;
    [[nodiscard]] bool shown() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] double transparency() const;
    [[nodiscard]] QString percentText() const;
    [[nodiscard]] bool busy() const { return _busy; }

    // Asks the file picker for one picture; it becomes the background once copied.
    Q_INVOKABLE void pick();
    Q_INVOKABLE void setShown(bool on);
    Q_INVOKABLE void setTransparency(double transparency);
    // Back to the default background: off, no picture, the own copy deleted; the transparency
    // stays for the next picture.
    Q_INVOKABLE void clear();

signals:
    void prefsChanged();
    void storeChanged();
    void changed();
    void busyChanged();
    void toastRequested(const QString& text);

private:
    [[nodiscard]] QString folder() const;
    void takePicked(const QStringList& paths);
    QCoro::Task<void> copyPicked(QString source);
    void setBusy(bool busy);

    QPointer<UiPrefs> _prefs;
    QPointer<AppStore> _store;
    bool _busy = false;
};

} // namespace veyra
