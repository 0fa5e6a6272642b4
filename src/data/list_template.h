#pragma once

#include <QString>
#include <QStringList>

namespace veyra {

// A ready-made list the user can start from: a name and its items in display order.
struct ListTemplate {
    QString title;
    QString description;
    QStringList itemTitles;
};

} // namespace veyra
