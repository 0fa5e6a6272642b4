#pragma once

#include <QObject>

namespace veyra {

enum class BreakpointSize { compact, medium, expanded };

// The width class of a window, measured on the whole window rather than the space given to a view.
// Views reach it as a singleton; C++ asks the static of().
class Breakpoints : public QObject {
    Q_OBJECT

public:
    static constexpr qreal mediumFrom = 600;
    static constexpr qreal expandedFrom = 1000;

    using QObject::QObject;

    [[nodiscard]] static BreakpointSize of(qreal windowWidth);

    Q_INVOKABLE [[nodiscard]] bool isCompact(qreal windowWidth) const
    {
        return of(windowWidth) == BreakpointSize::compact;
    }
    Q_INVOKABLE [[nodiscard]] bool isExpanded(qreal windowWidth) const
    {
        return of(windowWidth) == BreakpointSize::expanded;
    }
};

} // namespace veyra
