#pragma once

#include <QObject>
#include <QString>

namespace veyra {

class PrefsStore;

// Display options that stay on this device: the two milestone books (the days tab's and the
// couple page's), the background image and the strength of the glass effect. Read once at
// start-up; each change is written back under its own key without waiting. Listeners connect to
// changed() and are called in the order they connected.
class UiPrefs : public QObject {
    Q_OBJECT
    // The book shows the lunar name beside a milestone's date.
    Q_PROPERTY(bool bookLunar READ bookLunar WRITE setBookLunar NOTIFY changed)
    // The book shows how many days have passed for past milestones.
    Q_PROPERTY(bool bookPastDays READ bookPastDays WRITE setBookPastDays NOTIFY changed)
    Q_PROPERTY(bool bookHidePartner READ bookHidePartner WRITE setBookHidePartner NOTIFY changed)
    // How many milestones the collapsed book card shows (1 to 20).
    Q_PROPERTY(int bookCollapsedCount READ bookCollapsedCount WRITE setBookCollapsedCount NOTIFY changed)
    Q_PROPERTY(bool cBookLunar READ cBookLunar WRITE setCBookLunar NOTIFY changed)
    Q_PROPERTY(bool cBookPastDays READ cBookPastDays WRITE setCBookPastDays NOTIFY changed)
    Q_PROPERTY(bool cBookHidePartner READ cBookHidePartner WRITE setCBookHidePartner NOTIFY changed)
    Q_PROPERTY(int cBookCollapsedCount READ cBookCollapsedCount WRITE setCBookCollapsedCount NOTIFY changed)
    // Path of the image chosen as the application background.
    Q_PROPERTY(QString bgPath READ bgPath WRITE setBgPath NOTIFY changed)
    // Opacity of the background image, 0 to 1.
    Q_PROPERTY(double bgOpacity READ bgOpacity WRITE setBgOpacity NOTIFY changed)
    // The background image is shown (when bgPath names an existing file).
    Q_PROPERTY(bool bgEnabled READ bgEnabled WRITE setBgEnabled NOTIFY changed)
    // Strength of the glass effect: 0 clear, 1 standard, 2 translucent.
    Q_PROPERTY(int glassStrength READ glassStrength WRITE setGlassStrength NOTIFY changed)

public:
    explicit UiPrefs(PrefsStore& store, QObject* parent = nullptr);

    // Reads every option from the store and notifies once. A missing option, or one stored with
    // the wrong type, keeps its default; counts, opacity and strength are brought into range.
    void load();

    [[nodiscard]] bool bookLunar() const { return _bookLunar; }
    [[nodiscard]] bool bookPastDays() const { return _bookPastDays; }
    [[nodiscard]] bool bookHidePartner() const { return _bookHidePartner; }
    [[nodiscard]] int bookCollapsedCount() const { return _bookCollapsedCount; }
    [[nodiscard]] bool cBookLunar() const { return _cBookLunar; }
    [[nodiscard]] bool cBookPastDays() const { return _cBookPastDays; }
    [[nodiscard]] bool cBookHidePartner() const { return _cBookHidePartner; }
    [[nodiscard]] int cBookCollapsedCount() const { return _cBookCollapsedCount; }
    [[nodiscard]] QString bgPath() const { return _bgPath; }
    [[nodiscard]] double bgOpacity() const { return _bgOpacity; }
    [[nodiscard]] bool bgEnabled() const { return _bgEnabled; }
    [[nodiscard]] int glassStrength() const { return _glassStrength; }

    // Flag setters notify and write even when the flag does not change.
    void setBookLunar(bool on);
    void setBookPastDays(bool on);
    void setBookHidePartner(bool on);
    void setCBookLunar(bool on);
    void setCBookPastDays(bool on);
    void setCBookHidePartner(bool on);
    void setBgEnabled(bool on);

    // Value setters bring the value into the range load() keeps, then do nothing when it does not
    // change.
    void setBookCollapsedCount(int count); // 1 … 20
    void setCBookCollapsedCount(int count);
    void setBgPath(const QString& path);
    void setBgOpacity(double opacity);   // 0 … 1; NaN changes nothing
    void setGlassStrength(int strength); // 0 … 2

signals:
    void changed();

private:
    void setFlag(bool& field, bool on, const QString& key);
    void setInt(int& field, int count, const QString& key);

    PrefsStore& _store;
    bool _bookLunar = true;
    bool _bookPastDays = true;
    bool _bookHidePartner = false;
    int _bookCollapsedCount = 10;
    bool _cBookLunar = true;
    bool _cBookPastDays = true;
    bool _cBookHidePartner = false;
    int _cBookCollapsedCount = 10;
    QString _bgPath;
    double _bgOpacity = 0.35;
    bool _bgEnabled = false;
    int _glassStrength = 1;
};

} // namespace veyra
