#include "components/tool_tip_placement.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace veyra {

namespace {

// What shows less than this, or shares less than this with a tip, is not hidden by it.
constexpr qreal kInvisible = 0.02;
constexpr qreal kTouch = 1;

bool isText(const QQuickItem& item)
{
    return item.inherits("QQuickText") || item.inherits("QQuickTextInput") || item.inherits("QQuickTextEdit");
}

// The drawn texts of the window, besides the control's own and those of tips.
void collectTexts(const QQuickItem& item, const QQuickItem& control, qreal opacity, std::vector<QRectF>& texts)
{
    if (!item.isVisible() || &item == &control)
        return;
    opacity *= item.opacity();
    if (opacity < kInvisible || item.objectName() == QLatin1String("toolTipText"))
        return;
    if (isText(item) && !item.property("text").toString().isEmpty()) {
        const QRectF local
            = item.inherits("QQuickText") ? item.boundingRect() : QRectF(0, 0, item.width(), item.height());
        texts.push_back(item.mapRectToScene(local));
    }
    for (const QQuickItem* child : item.childItems())
        collectTexts(*child, control, opacity, texts);
}

qreal coveredArea(const QRectF& tip, const std::vector<QRectF>& texts)
{
    qreal area = 0;
    for (const QRectF& text : texts) {
        const QRectF shared = tip.intersected(text);
        if (shared.width() > kTouch && shared.height() > kTouch)
            area += shared.width() * shared.height();
    }
    return area;
}

} // namespace

QPointF ToolTipPlacement::placeFor(QQuickItem* control, QSizeF size, qreal gap) const
{
    if (!control)
        return {};
    const QPointF above((control->width() - size.width()) / 2, -size.height() - gap);
    QQuickWindow* window = control->window();
    if (!window)
        return above;
    const QRectF box = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
    const QRectF screen(0, 0, window->width(), window->height());
    // Above and below, the tip is moved sideways into the window, as the popup's margins would.
    const qreal centredX
        = std::clamp(box.center().x() - size.width() / 2, gap, std::max(gap, screen.width() - gap - size.width()));
    const QRectF candidates[] = {
        {{centredX, box.top() - gap - size.height()}, size},
        {{centredX, box.bottom() + gap}, size},
        {{box.left() - gap - size.width(), box.center().y() - size.height() / 2}, size},
        {{box.right() + gap, box.center().y() - size.height() / 2}, size},
    };
    std::vector<QRectF> texts;
    collectTexts(*window->contentItem(), *control, 1.0, texts);
    // The first place that covers no text, else the one that covers the least of it.
    const QRectF* best = nullptr;
    qreal bestArea = 0;
    for (const QRectF& candidate : candidates) {
        if (!screen.contains(candidate))
            continue;
        const qreal area = coveredArea(candidate, texts);
        if (!best || area < bestArea) {
            best = &candidate;
            bestArea = area;
        }
        if (area == 0)
            break;
    }
    return best ? control->mapFromScene(best->topLeft()) : above;
}

} // namespace veyra
