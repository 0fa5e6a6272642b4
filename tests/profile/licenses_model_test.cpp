// The licences page's model: the groups by licence in the order they first occur, their
// explanations (empty for a licence without one), the summary of the licences, and the licence
// texts read from the copyright files as they stand.

#include "profile/licenses_model.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

LicensedComponent row(const QString& license, const QString& name, QStringList packages = {})
{
    return {license, name, u"用途"_s, u"作者"_s, std::move(packages)};
}

// Reads the licence of each row in row order, so comparing the list checks the grouping, the order
// and the number of groups at once.
QStringList licensesOf(const QAbstractItemModel& model)
{
    QStringList shown;
    for (int i = 0; i < model.rowCount(); ++i)
        shown.append(model.index(i, 0).data(LicensesModel::LicenseRole).toString());
    return shown;
}

// Unpacks the component maps that one group carries in a single role; the components are not rows
// of their own in the model.
QStringList namesIn(const QAbstractItemModel& model, int group)
{
    QStringList names;
    for (const QVariant& component : model.index(group, 0).data(LicensesModel::ComponentsRole).toList())
        names.append(component.toMap().value(u"name"_s).toString());
    return names;
}

} // namespace

TEST(LicensesModel, GroupsFollowTheFirstOccurrenceOfEachLicence)
{
    struct Case {
        const char* name;
        QList<LicensedComponent> table;
        QStringList licenses;
        QList<QStringList> names;
    } const cases[] = {
        {"ordered",
         {row(u"Apache-2.0"_s, u"a"_s), row(u"BSD"_s, u"b"_s), row(u"MIT"_s, u"c"_s), row(u"MIT"_s, u"d"_s)},
         {u"Apache-2.0"_s, u"BSD"_s, u"MIT"_s},
         {{u"a"_s}, {u"b"_s}, {u"c"_s, u"d"_s}}},
        {"interleaved",
         {row(u"MIT"_s, u"m1"_s), row(u"BSD"_s, u"b1"_s), row(u"MIT"_s, u"m2"_s), row(u"BSD"_s, u"b2"_s)},
         {u"MIT"_s, u"BSD"_s},
         {{u"m1"_s, u"m2"_s}, {u"b1"_s, u"b2"_s}}},
        {"unexplained licence in the middle",
         {row(u"Apache-2.0"_s, u"a"_s), row(u"WTFPL"_s, u"w"_s), row(u"MIT"_s, u"m"_s)},
         {u"Apache-2.0"_s, u"WTFPL"_s, u"MIT"_s},
         {{u"a"_s}, {u"w"_s}, {u"m"_s}}},
        {"empty", {}, {}, {}},
    };
    // Each case gets a fresh model, so no group of an earlier table can carry over. In the
    // interleaved case the rows MIT, BSD, MIT, BSD fold into two groups, and the names inside each
    // keep their table order.
    for (const Case& c : cases) {
        LicensesModel model;
        model.setTable(c.table);
        EXPECT_EQ(licensesOf(model), c.licenses) << c.name;
        // The licence comparison above already fixes the number of groups; this loop only looks
        // inside them.
        for (int group = 0; group < c.names.size(); ++group)
            EXPECT_EQ(namesIn(model, group), c.names[group]) << c.name << " group " << group;
    }
}

TEST(LicensesModel, HeadingsExplanationsAndRowsReadAsThePageShowsThem)
{
    LicensesModel model;
    model.setTable({row(u"MIT"_s, u"QCoro"_s), row(u"WTFPL"_s, u"odd"_s)});
    const QModelIndex mit = model.index(0, 0);
    EXPECT_EQ(mit.data(LicensesModel::HeadingRole).toString(), u"MIT 许可"_s);
    EXPECT_EQ(mit.data(LicensesModel::ExplanationRole).toString(),
              u"宽松许可。保留版权与许可声明即可使用、修改、分发。"_s);
    const QVariantMap first = mit.data(LicensesModel::ComponentsRole).toList().first().toMap();
    // The subtitle joins the purpose and the author that row() fills in.
    EXPECT_EQ(first.value(u"subtitle"_s).toString(), u"用途 · 作者"_s);
    // A licence the explanations lack still has its group, with an empty explanation line.
    EXPECT_EQ(model.index(1, 0).data(LicensesModel::HeadingRole).toString(), u"WTFPL 许可"_s);
    EXPECT_EQ(model.index(1, 0).data(LicensesModel::ExplanationRole).toString(), QString());

    struct Case {
        QList<LicensedComponent> table;
        QString listed;
    } const summaries[] = {
        {{row(u"MIT"_s, u"a"_s)}, u"MIT"_s},
        {{row(u"MIT"_s, u"a"_s), row(u"BSD"_s, u"b"_s), row(u"Apache-2.0"_s, u"c"_s)}, u"MIT、BSD 或 Apache-2.0"_s},
    };
    // The same model takes one table after another, so the summary has to follow the latest one.
    // Names are joined with 、 and the last with 或: MIT, BSD and Apache-2.0 read MIT、BSD 或
    // Apache-2.0.
    for (const Case& c : summaries) {
        model.setTable(c.table);
        EXPECT_EQ(model.summaryText(), u"以下组件采用 "_s + c.listed
                                           + u" 许可：可以免费使用、修改和再分发，保留原作者的版权与许可声明。"
                                             "这些组件按「现状」提供，不含任何担保。"_s);
    }
}

TEST(LicensesModel, TheShippedTableListsTheLinkedLibrariesAndFontsByLicence)
{
    LicensesModel model;
    // Without a call to setTable the model lists the shipped components.
    EXPECT_EQ(licensesOf(model), (QStringList{u"Apache-2.0"_s, u"BSD"_s, u"LGPL-3.0"_s, u"MIT"_s, u"OFL-1.1"_s,
                                              u"Public Domain"_s, u"Zlib"_s}));
    QStringList names;
    for (int group = 0; group < model.rowCount(); ++group) {
        names += namesIn(model, group);
        // A licence without an explanation is allowed in the model, but not in the shipped table:
        // adding a component under a new licence needs an explanation text too.
        EXPECT_FALSE(model.index(group, 0).data(LicensesModel::ExplanationRole).toString().isEmpty()) << group;
    }
    for (const QString& linked : {u"Qt 6"_s, u"QCoro"_s, u"OpenSSL"_s, u"SQLite"_s, u"zlib"_s, u"QtKeychain"_s,
                                  u"simdjson"_s, u"libarchive"_s, u"Noto Sans CJK SC"_s, u"Material Icons"_s})
        EXPECT_TRUE(names.contains(linked)) << linked.toStdString();
    // Each package is one the program is built from: the setup installs it with its licence file.
    for (const LicensedComponent& component : shippedComponents()) {
        EXPECT_FALSE(component.packages.isEmpty()) << component.name.toStdString();
        // The files are looked up in the model's default folder, so this passes only on a machine
        // where the packages are installed.
        for (const QString& package : component.packages)
            EXPECT_TRUE(QFile::exists(model.docFolder() + u'/' + package + u"/copyright"_s)) << package.toStdString();
    }
    EXPECT_TRUE(model.ownLicenseText().contains(u"GPL-3.0"_s));
    EXPECT_TRUE(model.ownLicenseText().contains(u"AGPL-3.0"_s));
}

TEST(LicensesModel, LicenceTextsComeFromTheCopyrightFilesAsTheyStand)
{
    QTemporaryDir docs;
    const auto copyright = [&](const QString& package, const QByteArray& text) {
        QDir().mkpath(docs.filePath(package));
        QFile file(docs.filePath(package + u"/copyright"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    copyright(u"libqt6core6"_s, "Files: *\nLicense: LGPL-3 <b>bold</b>\n");
    copyright(u"libqt6qml6"_s, "QML part\n");
    // 1000 bytes over the limit, so this text has to be cut.
    copyright(u"libhuge"_s, QByteArray(LicensesModel::maxTextBytes + 1000, 'x'));

    LicensesModel model;
    model.setDocFolder(docs.path());
    // The missing package stands between two that exist, which shows that a gap neither stops the
    // reading nor changes the order of the texts that are found.
    model.setTable({row(u"LGPL-3.0"_s, u"Qt 6"_s, {u"libqt6core6"_s, u"libmissing"_s, u"libqt6qml6"_s}),
                    row(u"MIT"_s, u"huge"_s, {u"libhuge"_s})});

    const QString qt = model.licenseText(0, 0);
    const QString core = docs.filePath(u"libqt6core6/copyright"_s);
    const QString qml = docs.filePath(u"libqt6qml6/copyright"_s);
    const QString missing = docs.filePath(u"libmissing/copyright"_s);
    // Each text follows its file's path and a blank line. The missing path is not reported in its
    // place but after the texts, and the markup in the first file comes through unchanged.
    EXPECT_EQ(qt, core + u"\n\nFiles: *\nLicense: LGPL-3 <b>bold</b>\n\n"_s + qml
                      + u"\n\nQML part\n\n本机没有这些许可文件："_s + missing
                      + u"。完整许可文本见该组件的源码仓库。"_s);

    // The cut text is headed by its file's path and names it again at the end.
    const QString huge = model.licenseText(1, 0);
    const QString hugePath = docs.filePath(u"libhuge/copyright"_s);
    EXPECT_TRUE(huge.endsWith(u"（以下省略，全文见 "_s + hugePath + u"）"_s));
    // The bound allows for the path at the head and again at the end, plus 40 characters for the
    // fixed words around them.
    EXPECT_LT(huge.size(), LicensesModel::maxTextBytes + 2 * hugePath.size() + 40);

    // The table has groups 0 and 1 with one component each, so these pairs step outside it on
    // either side, by group and by component. Each gives an empty text.
    for (const auto& [group, component] : {std::pair{-1, 0}, {0, 1}, {2, 0}, {1, -1}})
        EXPECT_EQ(model.licenseText(group, component), QString()) << group << "," << component;
}
