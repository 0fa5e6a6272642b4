#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The repeat picker's entries, each {key, label, icon}, in its order.
class RepeatPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    explicit RepeatPicker(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QVariantList entries();
};

} // namespace veyra
