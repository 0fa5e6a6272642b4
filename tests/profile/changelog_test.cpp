// The changelog's headings, chips, major-version filter and bold spans, and the page's controller
// over the changelog that ships with the application.

#include "profile/changelog.h"

#include "support/qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::changelog;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the parsing functions on one small markdown text, then a controller that loads a
// changelog from a file. The text mixes version headings with and without v, trailing spaces, a
// quote, a plain paragraph and two v5 sections with a v4 one between them. The key, filter and
// block tests all read it, and the controller test writes it to a temporary file, so changing one
// of its lines moves expectations in several tests.
const QString sample = u"# 标题\n"
                       "> 引言\n"
                       "前言段落\n"
                       "## v5.16.28\n"
                       "- 新增 **打卡** 功能\n"
                       "段落不显示\n"
                       "## 5.0\n"
                       "- 无 v 的标题\n"
                       "## v4.9.0   \n"
                       "- 旧的改动\n"
                       "## v5.1\n"
                       "- 又一个五\n"_s;

// Flattens blocks so that one comparison covers kind, text and bold spans: a bullet with a bold
// middle reads B:新增 [打卡] 功能.
QStringList describe(const QList<Block>& blocks)
{
    QStringList shown;
    for (const Block& block : blocks) {
        if (block.kind == Block::Kind::heading) {
            shown.append(u"H:"_s + block.text);
            continue;
        }
        QString line = u"B:"_s;
        for (const Span& span : block.spans)
            line += span.bold ? u"["_s + span.text + u"]"_s : span.text;
        shown.append(line);
    }
    return shown;
}

} // namespace

TEST(Changelog, MajorKeysComeFromVersionHeadingsOnly)
{
    struct Case {
        QString line;
        QString key;
    } const cases[] = {
        {u"## v5.16.28"_s, u"v5"_s}, {u"  ## v12.0  "_s, u"v12"_s}, {u"## v7"_s, u"v7"_s},
        {u"## 5.0"_s, u""_s},        {u"# v5.1"_s, u""_s},          {u"- ## v5.1"_s, u""_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(majorKeyOf(c.line), c.key) << c.line.toStdString();
    // The two v5 headings share one chip, and 5.0 adds none.
    EXPECT_EQ(chipKeys(sample), (QStringList{u"全部"_s, u"v5"_s, u"v4"_s}));
    EXPECT_EQ(chipKeys(u"# 标题\n- 一条\n"_s), QStringList{u"全部"_s});
}

TEST(Changelog, TheFilterKeepsTheSectionsOfOneMajorVersion)
{
    // The v4 section drops out from between the v5 ones. The last v5 section runs to the end of
    // the text and so keeps its final newline; the v4 result below ends without one.
    EXPECT_EQ(filterMajor(sample, u"v5"_s),
              u"## v5.16.28\n- 新增 **打卡** 功能\n段落不显示\n## 5.0\n- 无 v 的标题\n## v5.1\n- 又一个五"_s + u"\n"_s)
        << "a heading without v neither starts nor ends a section";
    EXPECT_EQ(filterMajor(sample, u"v4"_s), u"## v4.9.0   \n- 旧的改动"_s);
    EXPECT_EQ(filterMajor(sample, u"v9"_s), QString());
}

TEST(Changelog, OnlyHeadingsAndBulletsAreShownWithTheirBoldSpans)
{
    EXPECT_EQ(describe(blocksOf(sample)),
              (QStringList{u"H:v5.16.28"_s, u"B:新增 [打卡] 功能"_s, u"H:5.0"_s, u"B:无 v 的标题"_s, u"H:v4.9.0"_s,
                           u"B:旧的改动"_s, u"H:v5.1"_s, u"B:又一个五"_s}));

    struct Case {
        QString text;
        QList<Span> spans;
    } const cases[] = {
        {u"**全粗**"_s, {{u"全粗"_s, true}}},
        {u"前 **粗** 中 **又粗** 后"_s,
         {{u"前 "_s, false}, {u"粗"_s, true}, {u" 中 "_s, false}, {u"又粗"_s, true}, {u" 后"_s, false}}},
        {u"单个 ** 留着"_s, {{u"单个 ** 留着"_s, false}}},
        {u"a **b** c **d"_s, {{u"a "_s, false}, {u"b"_s, true}, {u" c **d"_s, false}}},
        {u"<b>不是标记</b>"_s, {{u"<b>不是标记</b>"_s, false}}},
    };
    // Only a closed pair of ** makes a bold span. In a **b** c **d the last marker has no partner
    // and stays in the plain text.
    for (const Case& c : cases)
        EXPECT_EQ(spansOf(c.text), c.spans) << c.text.toStdString();
}

TEST(ChangelogController, ReadsTheShippedChangelogAndFiltersByChip)
{
    ChangelogController shipped;
    ASSERT_EQ(shipped.status(), ChangelogController::Status::Loaded);
    const QVariantList chips = shipped.chips();
    // The checks below index chips[1], so a shorter list has to end the test here.
    ASSERT_GE(chips.size(), 2);
    EXPECT_EQ(chips[0].toMap().value(u"label"_s), u"全部"_s);
    EXPECT_TRUE(chips[0].toMap().value(u"selected"_s).toBool());
    EXPECT_EQ(chips[1].toMap().value(u"label"_s), u"v5.x"_s);
    EXPECT_EQ(shipped.blocks().first().toMap().value(u"text"_s), u"v5.16.28"_s);

    QTemporaryDir dir;
    QFile file(dir.filePath(u"CHANGELOG.md"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sample.toUtf8());
    // Closing flushes the text to disk before the controller reads it.
    file.close();
    ChangelogController own;
    own.setSource(file.fileName());
    // The source comes first, because a key is taken only if the loaded text has a chip for it.
    // The v4 section then gives two blocks, its heading and one bullet.
    own.setMajor(u"v4"_s);
    EXPECT_EQ(own.blocks().size(), 2);
    own.setMajor(u"v8"_s);
    EXPECT_EQ(own.major(), u"v4"_s) << "a key without a chip is not taken";

    own.setSource(dir.filePath(u"missing.md"_s));
    EXPECT_EQ(own.status(), ChangelogController::Status::Failed);
    // A failed load also drops what the earlier source had shown.
    EXPECT_TRUE(own.chips().isEmpty());
    EXPECT_TRUE(own.blocks().isEmpty());
}
