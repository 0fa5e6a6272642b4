#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The small part of Markdown the changelog uses: version headings ("## v5.16.28"), bullets and
// bold spans. Nothing of the text is ever interpreted as markup by the view: bold spans are
// separate runs.
namespace changelog {

inline constexpr auto allKey = "全部";

// The major key of a version heading ("## v5.16.28" gives "v5"); empty for any other line.
[[nodiscard]] QString majorKeyOf(const QString& line);
// "全部", then each major key in order of first appearance, once.
[[nodiscard]] QStringList chipKeys(const QString& text);
// The lines of the sections of that major key, headings included; nothing before the first
// version heading.
[[nodiscard]] QString filterMajor(const QString& text, const QString& major);

struct Span {
    QString text;
    bool bold = false;
    bool operator==(const Span&) const = default;
};
// A bullet's text split at pairs of "**"; a lone "**" stays as typed.
[[nodiscard]] QList<Span> spansOf(const QString& text);

struct Block {
    enum class Kind { heading, bullet };
    Kind kind;
    QString text;      // the heading's text
    QList<Span> spans; // the bullet's runs
};
// What the view shows: headings and bullets; the title, quotes, blank and other lines are left out.
[[nodiscard]] QList<Block> blocksOf(const QString& text);

} // namespace changelog

// The changelog page: reads the changelog that ships with the application once, offers one chip
// per major version and gives the blocks of the chosen one.
class ChangelogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Where the text is read from; the application's own changelog unless a test sets another.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString major READ major WRITE setMajor NOTIFY changed)
    // {key, label, selected} per chip.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // {kind: "heading" | "bullet", text, spans: [{text, bold}]} per line shown.
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY changed)

public:
    enum class Status { Loading, Failed, Loaded };
    Q_ENUM(Status)

    static constexpr auto defaultSource = ":/assets/CHANGELOG.md";

    explicit ChangelogController(QObject* parent = nullptr);

    [[nodiscard]] QString source() const { return _source; }
    void setSource(const QString& source);
    [[nodiscard]] Status status() const { return _status; }
    [[nodiscard]] QString major() const { return _major; }
    void setMajor(const QString& major);
    [[nodiscard]] QVariantList chips() const;
    [[nodiscard]] QVariantList blocks() const;

signals:
    void changed();

private:
    void load();

    QString _source;
    Status _status = Status::Loading;
    QString _text;
    QString _major;
};

} // namespace veyra
