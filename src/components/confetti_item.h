#pragma once

#include "components/confetti_effect.h"

#include <QQuickPaintedItem>

#include <optional>

namespace veyra {

// Draws one celebration effect at effect time `progress`; the view animates progress from 0 to 1.
// The effect is chosen when the item is first drawn, from the window it is shown in.
class ConfettiItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor primary MEMBER _primary)
    Q_PROPERTY(QColor secondary MEMBER _secondary)
    Q_PROPERTY(QColor tertiary MEMBER _tertiary)
    Q_PROPERTY(QColor primaryContainer MEMBER _primaryContainer)
    Q_PROPERTY(QColor tertiaryContainer MEMBER _tertiaryContainer)

public:
    explicit ConfettiItem(QQuickItem* parent = nullptr);

    [[nodiscard]] qreal progress() const { return _progress; }
    void setProgress(qreal progress);

    void paint(QPainter* painter) override;

signals:
    void progressChanged();

private:
    const ConfettiEffect& effect();

    qreal _progress = 0;
    std::optional<ConfettiEffect> _effect;
    QColor _primary;
    QColor _secondary;
    QColor _tertiary;
    QColor _primaryContainer;
    QColor _tertiaryContainer;
};

} // namespace veyra
