/*
 * Reads a changelog in a small subset of Markdown and offers it to the view as blocks, optionally
 * limited to one major version. The controller loads the whole file on construction and whenever
 * the source changes, keeps the raw text, and parses it afresh each time chips() or blocks() is
 * called. The chips and the filter both find versions through majorKeyOf(), so a key offered as a
 * chip matches the sections it selects. A load always returns the selection to the key for all
 * versions.
 */
#include "profile/changelog.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace changelog {

namespace {

const QString headingMark = u"## "_s;
const QString bulletMark = u"- "_s;
const QString boldMark = u"**"_s;

QStringList linesOf(const QString& text) { return text.split(u'\n'); }

// Only the end is trimmed: leading spaces stay, so an indented "- " line does not count as a
// bullet in blocksOf().
QString withoutTrailingSpace(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    line.truncate(end);
    return line;
}

} // namespace

// "## v2.10.3" gives "v2", and "## v3" without a dot gives "v3". A heading such as "## Notes"
// gives an empty key, which callers take as no version heading.
QString majorKeyOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u"## v"_s))
        return {};
    const QString version = trimmed.mid(headingMark.size()).trimmed();
    const qsizetype dot = version.indexOf(u'.');
    return dot < 0 ? version : version.left(dot);
}

// Majors follow in the order they first appear, each once: sections v2.1, v2.0 and v1.9 give the
// key for all, then "v2" and "v1".
QStringList chipKeys(const QString& text)
{
    QStringList keys{QString::fromUtf8(allKey)};
    for (const QString& line : linesOf(text)) {
        const QString key = majorKeyOf(line);
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

QString filterMajor(const QString& text, const QString& major)
{
    QStringList kept;
    bool inSection = false;
    for (const QString& line : linesOf(text)) {
        // Only a version heading switches the section, so "## Notes" below v2.1 stays with v2.
        // Lines before the first version heading belong to no major and are dropped.
        if (const QString key = majorKeyOf(line); !key.isEmpty())
            inSection = key == major;
        if (inSection)
            kept.append(line);
    }
    return kept.join(u'\n');
}

// In "a **b** c" the marks are at 2 and 5: "a " is plain, "b" is bold, and the search goes on from
// 7, leaving " c" as plain.
QList<Span> spansOf(const QString& text)
{
    QList<Span> spans;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(boldMark, from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(boldMark, open + boldMark.size());
        // A mark without a partner ends the search, and the tail below keeps it as literal text.
        if (close < 0)
            break;
        if (open > from)
            spans.append({text.mid(from, open - from), false});
        spans.append({text.mid(open + boldMark.size(), close - open - boldMark.size()), true});
        from = close + boldMark.size();
    }
    if (from < text.size())
        spans.append({text.mid(from), false});
    return spans;
}

QList<Block> blocksOf(const QString& text)
{
    QList<Block> blocks;
    for (const QString& raw : linesOf(text)) {
        // The trim turns a bare "## " or "- " into "##" or "-", which no longer matches its mark,
        // so empty headings and bullets are left out.
        const QString line = withoutTrailingSpace(raw);
        if (line.startsWith(headingMark))
            blocks.append({Block::Kind::heading, line.mid(headingMark.size()).trimmed(), {}});
        else if (line.startsWith(bulletMark))
            blocks.append({Block::Kind::bullet, {}, spansOf(line.mid(bulletMark.size()).trimmed())});
        // The title ("# "), quotes ("> "), blank lines and paragraphs are not shown.
    }
    return blocks;
}

} // namespace changelog

ChangelogController::ChangelogController(QObject* parent)
    : QObject(parent), _source(QString::fromLatin1(defaultSource)), _major(QString::fromUtf8(changelog::allKey))
{
    load();
}

void ChangelogController::setSource(const QString& source)
{
    if (source == _source)
        return;
    _source = source;
    load();
}

void ChangelogController::load()
{
    QFile file(_source);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        _text = QString::fromUtf8(file.readAll());
        _status = Status::Loaded;
    } else {
        // Emptied so that blocks() shows nothing from the source read before.
        _text.clear();
        _status = Status::Failed;
    }
    // The new text may lack the major chosen before, which would leave the list empty.
    _major = QString::fromUtf8(changelog::allKey);
    emit changed();
}

void ChangelogController::setMajor(const QString& major)
{
    // After a failed load the text is empty, so no major can be selected.
    if (major == _major || !changelog::chipKeys(_text).contains(major))
        return;
    _major = major;
    emit changed();
}

QVariantList ChangelogController::chips() const
{
    QVariantList chips;
    // chipKeys() returns the key for all even for an empty text, so without this a failed load
    // would still show one chip.
    if (_status != Status::Loaded)
        return chips;
    const QString all = QString::fromUtf8(changelog::allKey);
    for (const QString& key : changelog::chipKeys(_text)) {
        chips.append(QVariantMap{
            {u"key"_s, key}, {u"label"_s, key == all ? key : key + u".x"_s}, {u"selected"_s, key == _major}});
    }
    return chips;
}

QVariantList ChangelogController::blocks() const
{
    const bool all = _major == QString::fromUtf8(changelog::allKey);
    QVariantList shown;
    // The key for all is no major and would match no section in filterMajor(), so the whole text
    // is used instead.
    for (const changelog::Block& block : changelog::blocksOf(all ? _text : changelog::filterMajor(_text, _major))) {
        QVariantList spans;
        for (const changelog::Span& span : block.spans)
            spans.append(QVariantMap{{u"text"_s, span.text}, {u"bold"_s, span.bold}});
        const bool heading = block.kind == changelog::Block::Kind::heading;
        shown.append(QVariantMap{
            {u"kind"_s, heading ? u"heading"_s : u"bullet"_s}, {u"text"_s, block.text}, {u"spans"_s, spans}});
    }
    return shown;
}

} // namespace veyra
