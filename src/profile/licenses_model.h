#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// One component the application is built from, as the licences page lists it.
struct LicensedComponent {
    QString license;
    QString name;
    QString purpose; // what the application uses it for
    QString holder;  // who holds the rights
    // The Debian packages whose copyright files carry its notices and licence texts.
    QStringList packages;
};

struct LicenseGroup {
    QString license;
    QList<LicensedComponent> components;
};

// The components this build links and the fonts it draws with, ordered by licence.
[[nodiscard]] const QList<LicensedComponent>& shippedComponents();

// The table's rows by licence: groups in the order their licences first occur, each with its rows
// in table order.
[[nodiscard]] QList<LicenseGroup> groupByLicense(const QList<LicensedComponent>& table);

// What a licence allows, in a sentence or two; empty for a licence without an explanation.
[[nodiscard]] QString licenseExplanation(const QString& license);

// The licences page: one row per licence group (heading, explanation, its components), the
// application's own licence, the summary of the components' licences, and each component's
// licence text read from the system's copyright files.
class LicensesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The client's and the sync server's licences.
    Q_PROPERTY(QString ownLicenseText READ ownLicenseText CONSTANT)
    // The explanation card: which licences the components use and what they allow.
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY tableChanged)
    // Where the copyright files of the system's packages are: "/usr/share/doc".
    Q_PROPERTY(QString docFolder READ docFolder WRITE setDocFolder NOTIFY docFolderChanged)

public:
    enum Role {
        LicenseRole = Qt::UserRole + 1,
        HeadingRole,     // "MIT 许可"
        ExplanationRole, // empty for a licence the explanations lack
        ComponentsRole,  // [{name, subtitle}] in table order
    };
    Q_ENUM(Role)

    // Copyright files longer than this are cut, with a note.
    static constexpr qint64 maxTextBytes = 1024 * 1024;

    explicit LicensesModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] static QString ownLicenseText();
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] QString docFolder() const { return _docFolder; }
    void setDocFolder(const QString& folder);
    // Lists another table instead of the shipped one.
    void setTable(const QList<LicensedComponent>& table);

    // The component's notices and licence texts: each of its packages' copyright file that exists,
    // under its path, as plain text; a note where the system has none.
    Q_INVOKABLE [[nodiscard]] QString licenseText(int group, int component) const;

signals:
    void tableChanged();
    void docFolderChanged();

private:
    QList<LicenseGroup> _groups;
    QString _docFolder = QStringLiteral("/usr/share/doc");
};

} // namespace veyra
