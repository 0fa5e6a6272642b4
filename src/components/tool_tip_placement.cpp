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

// What a tip must leave in sight: the drawn texts of the window, besides the control's own and
// those of tips, and the window's own caption, which says `windowCaption: true`.
struct Kept {
    std::vector<QRectF> texts;
    std::vector<QRectF> captions;
};

void collectKept(const QQuickItem& item, const QQuickItem& control, qreal opacity, Kept& kept)
{
    if (!item.isVisible())
        return;
    opacity *= item.opacity();
    if (opacity < kInvisible || item.objectName() == QLatin1String("toolTipText"))
        return;
    if (item.property("windowCaption").toBool())
        kept.captions.push_back(item.mapRectToScene(QRectF(0, 0, item.width(), item.height())));
    if (&item == &control)
        return;
    if (isText(item) && !item.property("text").toString().isEmpty()) {
        const QRectF local
            = item.inherits("QQuickText") ? item.boundingRect() : QRectF(0, 0, item.width(), item.height());
        kept.texts.push_back(item.mapRectToScene(local));
    }
    for (const QQuickItem* child : item.childItems())
        collectKept(*child, control, opacity, kept);
}

// Inside the window, and off its caption unless the control is one of the caption's own: a tip
// stays with its control, in the application's content or in the caption.
bool besideItsControl(const QRectF& tip, const QRectF& control, const QRectF& screen,
                      const std::vector<QRectF>& captions)
{
    return screen.contains(tip) && std::none_of(captions.begin(), captions.end(), [&](const QRectF& caption) {
               const QRectF shared = tip.intersected(caption);
               return !caption.contains(control) && shared.width() > kTouch && shared.height() > kTouch;
           });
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
    const auto intoWindow
        = [&](qreal x) { return std::clamp(x, gap, std::max(gap, screen.width() - gap - size.width())); };
    const qreal centredX = intoWindow(box.center().x() - size.width() / 2);
    const qreal aboveY = box.top() - gap - size.height();
    const qreal belowY = box.bottom() + gap;
    const qreal besideY = box.center().y() - size.height() / 2;
    // Above and below it first, then beside it; then above or below, ending where the control
    // starts or starting where it ends, which passes by a neighbour straight above or below.
    const QRectF candidates[] = {
        {{centredX, aboveY}, size},
        {{centredX, belowY}, size},
        {{box.left() - gap - size.width(), besideY}, size},
        {{box.right() + gap, besideY}, size},
        {{intoWindow(box.left() - size.width()), aboveY}, size},
        {{intoWindow(box.right()), aboveY}, size},
        {{intoWindow(box.left() - size.width()), belowY}, size},
        {{intoWindow(box.right()), belowY}, size},
    };
    Kept kept;
    collectKept(*window->contentItem(), *control, 1.0, kept);
    // The first place that covers no text, else the one that covers the least of it.
    const QRectF* best = nullptr;
    qreal bestArea = 0;
    for (const QRectF& candidate : candidates) {
        if (!besideItsControl(candidate, box, screen, kept.captions))
            continue;
        const qreal area = coveredArea(candidate, kept.texts);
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
