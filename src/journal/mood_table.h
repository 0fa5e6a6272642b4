#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The mood and weather looks as QML reads them, by the stored mood name ("" for no mood).
class MoodTable : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Moods)
    QML_SINGLETON
    // The twelve moods in sheet order, each {name, label, icon, color}.
    Q_PROPERTY(QVariantList moods READ moods CONSTANT)

public:
    explicit MoodTable(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QVariantList moods();
    [[nodiscard]] Q_INVOKABLE static QString label(const QString& mood);
    [[nodiscard]] Q_INVOKABLE static QString icon(const QString& mood);
    [[nodiscard]] Q_INVOKABLE static QColor color(const QString& mood);
    [[nodiscard]] Q_INVOKABLE static QString weatherIcon(const QString& weather);
};

} // namespace veyra
