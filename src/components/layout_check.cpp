#include "components/layout_check.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <limits>
#include <vector>

namespace veyra {

namespace {

// Rounding and antialiasing leave a pixel or so between boxes that meet.
constexpr qreal kSlack = 1.5;
// Two lines of text that share this much in both directions are drawn over each other.
constexpr qreal kOverlap = 4;
constexpr qreal kInvisible = 0.02;
// Not even a tooltip's one line of text fits in less.
constexpr qreal kMinPopupSide = 16;
constexpr qreal kUnbounded = std::numeric_limits<qreal>::max() / 4;

// A rectangle in scene coordinates whose sides may be unbounded.
struct Bounds {
    qreal left = -kUnbounded;
    qreal top = -kUnbounded;
    qreal right = kUnbounded;
    qreal bottom = kUnbounded;

    static Bounds of(const QRectF& rect) { return {rect.left(), rect.top(), rect.right(), rect.bottom()}; }
    [[nodiscard]] Bounds intersected(const Bounds& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    [[nodiscard]] bool isEmpty() const { return right - left <= 0.5 || bottom - top <= 0.5; }
    [[nodiscard]] bool contains(const Bounds& inner) const
    {
        return inner.left >= left - kSlack && inner.top >= top - kSlack && inner.right <= right + kSlack
               && inner.bottom <= bottom + kSlack;
    }
};

// What an item inherits from the items above it.
struct Context {
    Bounds visible;          // the part of the scene its clipping parents let through
    Bounds reach;            // where content can be seen, given scrolling
    const QQuickItem* cutBy; // the clipping parent that sets the reach, or null for the window
    int surface;
    qreal opacity;
    bool movedAside = false; // slid out of its place on purpose, as an open swipe row
};

struct DrawnText {
    const QQuickItem* item;
    int surface;
    Bounds drawn;
};

bool isText(const QQuickItem& item)
{
    return item.inherits("QQuickText") || item.inherits("QQuickTextInput") || item.inherits("QQuickTextEdit");
}

// Editable text scrolls inside its own box, so only its box must be reachable.
bool isEditable(const QQuickItem& item) { return item.inherits("QQuickTextInput") || item.inherits("QQuickTextEdit"); }

// What a person reads or presses: texts, buttons, fields and pictures.
bool isContent(const QQuickItem& item)
{
    return isText(item) || item.inherits("QQuickAbstractButton") || item.inherits("QQuickImageBase");
}

QString describe(const QQuickItem* item)
{
    if (!item)
        return QStringLiteral("the window");
    // A QML type's class is named after its file, with a generated suffix.
    QString name = QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0);
    if (!item->objectName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(item->objectName());
    const QString text = item->property("text").toString();
    if (!text.isEmpty())
        name += QStringLiteral(" '%1'").arg(text.size() > 24 ? text.left(23) + QStringLiteral("…") : text);
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return name
           + QStringLiteral(" at %1,%2 %3x%4")
                 .arg(qRound(rect.x()))
                 .arg(qRound(rect.y()))
                 .arg(qRound(rect.width()))
                 .arg(qRound(rect.height()));
}

bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item)
{
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem())
        if (up == ancestor)
            return true;
    return false;
}

class Walker {
public:
    Walker(const Bounds& window) : _window(window) {}

    void walk(const QQuickItem& item, Context context)
    {
        if (!item.isVisible())
            return;
        context.opacity *= item.opacity();
        if (context.opacity < kInvisible)
            return;
        if (item.inherits("QQuickPopupItem")) {
            checkPopupRoom(item);
            context.surface = ++_surfaces;
        } else if (item.property("ownSurface").toBool()) {
            context.surface = ++_surfaces;
        }
        if (item.property("movedAside").toBool())
            context.movedAside = true;
        if (isContent(item))
            checkContent(item, context);

        const Bounds box = Bounds::of(item.mapRectToScene(QRectF(0, 0, item.width(), item.height())));
        if (scrollsDown(item) && !showsVerticalBar(item))
            _problems.append(QStringLiteral("scrolls with no scroll bar in sight: ") + describe(&item));
        if (item.clip()) {
            context.visible = context.visible.intersected(box);
            context.reach = reachInside(item, box, context);
        }
        for (const QQuickItem* child : item.childItems())
            walk(*child, context);
    }

    QStringList problems()
    {
        QStringList overlaps;
        for (std::size_t i = 0; i < _texts.size(); ++i)
            for (std::size_t j = i + 1; j < _texts.size(); ++j)
                if (overlap(_texts[i], _texts[j]))
                    overlaps.append(QStringLiteral("texts drawn over each other: %1 and %2")
                                        .arg(describe(_texts[i].item), describe(_texts[j].item)));
        return firstOf(overlaps) + firstOf(_problems);
    }

private:
    // A wheel (a tumbler's list) shows by its look that its entries go on.
    static bool scrollsDown(const QQuickItem& item)
    {
        const QQuickItem* parent = item.parentItem();
        return item.inherits("QQuickFlickable") && item.property("interactive").toBool()
               && item.property("contentHeight").toReal() > item.height() + kSlack
               && !(parent && parent->inherits("QQuickTumblerView"));
    }

    // Content below the fold shows that it is there by the scroll bar beside it: one attached to
    // the list, or to the scroll view around it, that stays in sight and runs along the list. A
    // bar shown only while the content moves says nothing to a person who has not scrolled yet.
    static bool showsVerticalBar(const QQuickItem& flickable)
    {
        constexpr int kAlwaysOn = 2; // QQuickScrollBar::AlwaysOn
        const QRectF list = flickable.mapRectToScene(QRectF(0, 0, flickable.width(), flickable.height()));
        const auto barIn = [&list](const QQuickItem* holder) {
            if (!holder)
                return false;
            for (const QQuickItem* child : holder->childItems()) {
                const QRectF bar = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
                if (child->inherits("QQuickScrollBar") && child->property("orientation").toInt() == Qt::Vertical
                    && child->property("policy").toInt() == kAlwaysOn && child->isVisible()
                    && child->opacity() >= kInvisible && child->width() > 0 && bar.intersects(list)
                    && bar.height() >= list.height() / 2)
                    return true;
            }
            return false;
        };
        const QQuickItem* parent = flickable.parentItem();
        return barIn(&flickable) || (parent && parent->inherits("QQuickScrollView") && barIn(parent));
    }

    // A scrolling parent brings all of its content into view along the axes it scrolls, as long
    // as the parent itself can be seen there.
    Bounds reachInside(const QQuickItem& clipper, const Bounds& box, Context& context)
    {
        Bounds reach = context.reach.intersected(box);
        const bool spins = clipper.inherits("QQuickPathView");
        const bool flicks = clipper.inherits("QQuickFlickable") && clipper.property("interactive").toBool();
        const bool acrossScrolls
            = spins || (flicks && clipper.property("contentWidth").toReal() > clipper.width() + kSlack);
        const bool downScrolls
            = spins || (flicks && clipper.property("contentHeight").toReal() > clipper.height() + kSlack);
        if (acrossScrolls && box.left >= context.reach.left - kSlack && box.right <= context.reach.right + kSlack) {
            reach.left = -kUnbounded;
            reach.right = kUnbounded;
        }
        if (downScrolls && box.top >= context.reach.top - kSlack && box.bottom <= context.reach.bottom + kSlack) {
            reach.top = -kUnbounded;
            reach.bottom = kUnbounded;
        }
        context.cutBy = &clipper;
        return reach;
    }

    void checkContent(const QQuickItem& item, const Context& context)
    {
        const bool text = isText(item);
        const QString shown = text ? item.property("text").toString() : QString();
        if (text && shown.isEmpty() && !isEditable(item))
            return;
        const QRectF local
            = text && !isEditable(item) ? item.boundingRect() : QRectF(0, 0, item.width(), item.height());
        const Bounds drawn = Bounds::of(item.mapRectToScene(local));
        const Bounds seen = drawn.intersected(context.visible).intersected(_window);
        // Wholly hidden by a clipping parent (a folded section, a closed swipe tile): not shown.
        if (drawn.intersected(context.visible).isEmpty())
            return;
        if (!context.movedAside && !context.reach.contains(drawn)) {
            const bool outside = !_window.contains(drawn);
            _problems.append((outside ? QStringLiteral("out of the window, nothing scrolls to it: ")
                                      : QStringLiteral("cut off by %1: ").arg(describe(context.cutBy)))
                             + describe(&item));
            return;
        }
        if (text && !isEditable(item))
            checkOwnBox(item, local);
        if (text && !shown.isEmpty() && !seen.isEmpty())
            _texts.push_back({&item, context.surface, seen});
    }

    // An open sheet or dialog squeezed to nothing hides all it holds: nothing in it can be read
    // or chosen, while its barrier still covers the window.
    void checkPopupRoom(const QQuickItem& popup)
    {
        if (popup.width() < kMinPopupSide || popup.height() < kMinPopupSide)
            _problems.append(QStringLiteral("a popup too small to show its content: ") + describe(&popup));
    }

    // A label whose text is wider than its box draws over its neighbours or loses its end.
    void checkOwnBox(const QQuickItem& item, const QRectF& drawn)
    {
        if (item.property("truncated").toBool())
            return;
        const qreal lineHeight = drawn.height() / std::max(1, item.property("lineCount").toInt());
        const bool tooWide = drawn.left() < -kSlack || drawn.right() > item.width() + kSlack;
        const bool tooHigh = drawn.top() < -lineHeight / 2 || drawn.bottom() > item.height() + lineHeight / 2;
        if (tooWide || tooHigh)
            _problems.append(QStringLiteral("text runs out of its box without an elide (%1x%2 drawn): %3")
                                 .arg(qRound(drawn.width()))
                                 .arg(qRound(drawn.height()))
                                 .arg(describe(&item)));
    }

    static bool overlap(const DrawnText& a, const DrawnText& b)
    {
        if (a.surface != b.surface || isAncestor(a.item, b.item) || isAncestor(b.item, a.item))
            return false;
        const Bounds shared = a.drawn.intersected(b.drawn);
        return shared.right - shared.left >= kOverlap && shared.bottom - shared.top >= kOverlap;
    }

    // One broken layout repeats its fault in every row; the first ones say enough.
    static QStringList firstOf(QStringList lines)
    {
        constexpr qsizetype kMostOfAKind = 15;
        if (lines.size() > kMostOfAKind) {
            const qsizetype more = lines.size() - kMostOfAKind;
            lines.resize(kMostOfAKind);
            lines.append(QStringLiteral("and %1 more like these").arg(more));
        }
        return lines;
    }

    Bounds _window;
    int _surfaces = 0;
    std::vector<DrawnText> _texts;
    QStringList _problems;
};

QQuickItem* overlayOf(const QQuickWindow& window)
{
    for (QQuickItem* child : window.contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            return child;
    return nullptr;
}

} // namespace

QStringList LayoutCheck::inspect(const QQuickItem& root)
{
    const Bounds screen = Bounds::of(root.mapRectToScene(QRectF(0, 0, root.width(), root.height())));
    Walker walker(screen);
    const Context top{Bounds{}, screen, nullptr, 0, 1.0};
    walker.walk(root, top);
    // The popups of a screen are drawn in the window's overlay, outside the screen's own tree.
    if (QQuickWindow* window = root.window()) {
        if (QQuickItem* overlay = overlayOf(*window); overlay && overlay != &root && !isAncestor(&root, overlay))
            walker.walk(*overlay, top);
    }
    return walker.problems();
}

QStringList LayoutCheck::inspect(QQuickWindow& window) { return inspect(*window.contentItem()); }

QStringList LayoutCheck::problems(QQuickItem* root) const
{
    if (!root)
        return {QStringLiteral("no item to check")};
    return inspect(*root);
}

} // namespace veyra
