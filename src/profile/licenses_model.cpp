/*
 * Presents a fixed table of components as a list model with one row per license, and reads the
 * full license texts from disk when asked. The table is grouped once, at construction or in
 * setTable(), and the rows, the summary sentence and the text lookup all work on those groups. A
 * group or component number is a position in them, so it holds only until the table is replaced.
 */
#include "profile/licenses_model.h"

#include <QFile>
#include <QHash>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

const QList<LicensedComponent>& shippedComponents()
{
    // The row order decides the order of the groups and of the components within them. The license
    // string must match a key in licenseExplanation() exactly, and the last field names the
    // package folders that licenseText() looks in.
    static const QList<LicensedComponent> table{
        {u"Apache-2.0"_s,
         u"OpenSSL"_s,
         u"同步数据的端到端加密、签名与安全连接"_s,
         u"The OpenSSL Project Authors"_s,
         {u"libssl3"_s}},
        {u"Apache-2.0"_s,
         u"Material Icons"_s,
         u"界面图标字体"_s,
         u"Material Design Authors, Jossef Harush"_s,
         {u"fonts-material-design-icons-iconfont"_s}},
        {u"Apache-2.0"_s,
         u"simdjson"_s,
         u"数据文档的快速读取"_s,
         u"Daniel Lemire, Geoff Langdale"_s,
         {u"libsimdjson14"_s}},
        {u"BSD"_s,
         u"QtKeychain"_s,
         u"在系统钥匙串中保存登录凭据与密钥"_s,
         u"Frank Osterfeld 等"_s,
         {u"libqt6keychain1"_s}},
        {u"BSD"_s, u"libarchive"_s, u"安装更新时解开更新包"_s, u"Tim Kientzle 等"_s, {u"libarchive13"_s}},
        {u"LGPL-3.0"_s,
         u"Qt 6"_s,
         u"窗口与界面、网络、D-Bus、声音与定位的应用框架"_s,
         u"The Qt Company Ltd. 及其他贡献者"_s,
         {u"libqt6core6"_s, u"libqt6qml6"_s, u"libqt6multimedia6"_s, u"libqt6positioning6"_s}},
        {u"MIT"_s, u"QCoro"_s, u"异步流程的协程"_s, u"Daniel Vrátil"_s, {u"libqcoro6core0"_s}},
        {u"OFL-1.1"_s, u"Noto Sans CJK SC"_s, u"中文界面字体"_s, u"Adobe"_s, {u"fonts-noto-cjk"_s}},
        {u"OFL-1.1"_s,
         u"Noto Color Emoji"_s,
         u"消息与日记中的彩色表情"_s,
         u"Google Inc."_s,
         {u"fonts-noto-color-emoji"_s}},
        {u"Public Domain"_s, u"SQLite"_s, u"本机的偏好与数据存储"_s, u"D. Richard Hipp"_s, {u"libsqlite3-0"_s}},
        {u"Zlib"_s, u"zlib"_s, u"同步数据的压缩"_s, u"Jean-loup Gailly, Mark Adler"_s, {u"zlib1g"_s}},
    };
    return table;
}

QList<LicenseGroup> groupByLicense(const QList<LicensedComponent>& table)
{
    QList<LicenseGroup> groups;
    QHash<QString, qsizetype> groupOf;
    for (const LicensedComponent& component : table) {
        auto found = groupOf.constFind(component.license);
        if (found == groupOf.cend()) {
            // The position is kept rather than a pointer, since appending may move the groups in
            // memory. It is read before the append, so it is the new group's index: licenses A, B,
            // A map to 0, 1, 0 and the third component joins the first group.
            found = groupOf.insert(component.license, groups.size());
            groups.append(LicenseGroup{component.license, {}});
        }
        groups[*found].components.append(component);
    }
    return groups;
}

QString licenseExplanation(const QString& license)
{
    static const QHash<QString, QString> explanations{
        {u"Apache-2.0"_s, u"宽松许可，带明确的专利授权。保留版权与许可声明，修改过的文件需注明改动。"_s},
        {u"BSD"_s, u"宽松许可。保留版权声明与免责条款；不得用原作者名义推广（BSD-3 第 3 条）。"_s},
        {u"MIT"_s, u"宽松许可。保留版权与许可声明即可使用、修改、分发。"_s},
        {u"LGPL-3.0"_s,
         u"弱 Copyleft 许可。以动态库链接使用并保留许可声明；修改库本身须以同一许可公开，并允许用户换用自己修改的版本。"_s},
        {u"OFL-1.1"_s, u"字体许可。可以免费使用、嵌入和再分发；不得单独出售字体，修改后的字体须另起名称。"_s},
        {u"Public Domain"_s, u"作者已放弃版权，任何人可以为任何目的自由使用。"_s},
        {u"Zlib"_s, u"宽松许可。不得歪曲来源，修改过的版本须明确标注，并保留许可声明。"_s},
    };
    // A license without an entry gives an empty string.
    return explanations.value(license);
}

LicensesModel::LicensesModel(QObject* parent) : QAbstractListModel(parent), _groups(groupByLicense(shippedComponents()))
{
}

// The list is flat: a valid parent is a row, and rows have no children.
int LicensesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_groups.size()); }

QVariant LicensesModel::data(const QModelIndex& index, int role) const
{
    // Turns away invalid indexes, rows beyond the end and indexes with a parent, so the lookup
    // below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LicenseGroup& group = _groups[index.row()];
    switch (role) {
    case LicenseRole: return group.license;
    case HeadingRole: return group.license + u" 许可"_s;
    case ExplanationRole: return licenseExplanation(group.license);
    case ComponentsRole: {
        QVariantList rows;
        for (const LicensedComponent& component : group.components)
            rows.append(QVariantMap{{u"name"_s, component.name},
                                    {u"subtitle"_s, component.purpose + u" · "_s + component.holder}});
        return rows;
    }
    default: return {};
    }
}

QHash<int, QByteArray> LicensesModel::roleNames() const
{
    // QML delegates refer to the roles by these names, so changing one here breaks the bindings
    // that use it.
    return {{LicenseRole, "license"},
            {HeadingRole, "heading"},
            {ExplanationRole, "explanation"},
            {ComponentsRole, "components"}};
}

QString LicensesModel::ownLicenseText()
{
    return u"Veyra 客户端依照 GNU 通用公共许可证第 3 版（GPL-3.0）发布，同步服务器依照 GNU Affero "
           "通用公共许可证第 3 版（AGPL-3.0）发布。你可以在许可的条款下自由使用、研究、修改和再分发；"
           "分发修改后的版本时须以同一许可提供其源代码。本软件按「现状」提供，不含任何担保。"_s;
}

QString LicensesModel::summaryText() const
{
    QStringList names;
    for (const LicenseGroup& group : _groups)
        names.append(group.license);
    // The last name is taken off so that it can follow "或": A, B and C become "A、B 或 C". A single
    // name stands alone, and an empty table leaves the place blank.
    const QString last = names.isEmpty() ? QString() : names.takeLast();
    const QString listed = names.isEmpty() ? last : names.join(u"、"_s) + u" 或 "_s + last;
    return u"以下组件采用 "_s + listed
           + u" 许可：可以免费使用、修改和再分发，保留原作者的版权与许可声明。这些组件按「现状」提供，不含任何担保。"_s;
}

void LicensesModel::setDocFolder(const QString& folder)
{
    if (_docFolder == folder)
        return;
    _docFolder = folder;
    emit docFolderChanged();
}

void LicensesModel::setTable(const QList<LicensedComponent>& table)
{
    // The groups are swapped between the two reset calls, so attached views drop their old rows
    // and read everything again.
    beginResetModel();
    _groups = groupByLicense(table);
    endResetModel();
    emit tableChanged();
}

QString LicensesModel::licenseText(int group, int component) const
{
    // The group is checked before the component, because the last test already indexes with it.
    if (group < 0 || group >= _groups.size() || component < 0 || component >= _groups[group].components.size())
        return {};
    const LicensedComponent& shown = _groups[group].components[component];
    QStringList texts;
    QStringList missing;
    for (const QString& package : shown.packages) {
        const QString path = _docFolder + u'/' + package + u"/copyright"_s;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A missing file does not end the lookup. With one of Qt 6's four packages absent, the
            // other three texts are shown and the absent path is named after them.
            missing.append(path);
            continue;
        }
        // Reads no more than maxTextBytes, which bounds the text handed to the view. If the file
        // goes on beyond that, the note with its path is added; a file of exactly that size gets
        // none.
        QString text = QString::fromUtf8(file.read(maxTextBytes));
        if (!file.atEnd())
            text += u"\n……（以下省略，全文见 "_s + path + u"）"_s;
        texts.append(path + u"\n\n"_s + text.trimmed());
    }
    if (!missing.isEmpty())
        texts.append(u"本机没有这些许可文件："_s + missing.join(u"、"_s) + u"。完整许可文本见该组件的源码仓库。"_s);
    return texts.join(u"\n\n"_s);
}

} // namespace veyra
