/*
 * Sorts a window width into three classes; 600 is already medium and 1000 already expanded.
 */
#include "components/breakpoints.h"

namespace veyra {

BreakpointSize Breakpoints::of(qreal windowWidth)
{
    if (windowWidth < mediumFrom)
        return BreakpointSize::compact;
    return windowWidth < expandedFrom ? BreakpointSize::medium : BreakpointSize::expanded;
}

} // namespace veyra
