#include "runner/application_identity.h"

#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

void applyApplicationIdentity()
{
    // No organisation name: it would move the data and config folders away from where they are.
    QCoreApplication::setApplicationName(u"Veyra"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VEYRA_FULL_VERSION));
    QCoreApplication::setOrganizationDomain(u"orvik.com"_s);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

} // namespace veyra
