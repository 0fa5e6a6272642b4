/*
 * Paints the frame of one confetti effect that belongs to the given progress. The effect is built
 * on the first paint and then kept, so later frames show the same particles.
 */
#include "components/confetti_item.h"

#include "util/random_source.h"

#include <QPainter>
#include <QQuickWindow>

namespace veyra {

ConfettiItem::ConfettiItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void ConfettiItem::setProgress(qreal progress)
{
    // Repaint only when the effect time moved.
    if (_progress == progress)
        return;
    _progress = progress;
    emit progressChanged();
    update();
}

void ConfettiItem::paint(QPainter* painter) { ConfettiEffect::paint(*painter, effect().frameAt(_progress, size())); }

const ConfettiEffect& ConfettiItem::effect()
{
    // The colours are read only here; changing them after the first paint leaves the effect as it
    // is.
    if (!_effect) {
        RandomSource& random = RandomSource::current();
        // Without a window the item's own size places the centre.
        const QSizeF windowSize = window() ? QSizeF(window()->size()) : size();
        _effect = ConfettiEffect::create(windowSize, random);
        _effect->tint(confettiPalette(_primary, _secondary, _tertiary, _primaryContainer, _tertiaryContainer), random);
    }
    return *_effect;
}

} // namespace veyra
