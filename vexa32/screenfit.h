#pragma once
// Where a window's outer (frame) rectangle may stand on the screens, in pixels: a window
// larger than a screen's available area is shrunk to fit it, and the whole title bar stays on
// a screen (negative left and top included), so the window can always be reached, moved and
// closed. GUI-free: the screens' available areas are passed in. Nothing here fails; with no
// area at all the rectangle is returned as it is.

#include <QList>
#include <QRect>
#include <QSize>

namespace Vexa32 {

// The index into areas of the screen that holds the larger part of outer; when outer meets
// none of them, the first area (the primary screen). -1 when areas is empty.
qsizetype ScreenOf(const QRect &outer, const QList<QRect> &areas);

// outer moved and shrunk as little as possible so that it fits the available area of its
// screen (ScreenOf) and its title bar, the top titleHeight pixels of it, lies wholly on that
// area. A rectangle that already fits is returned unchanged.
QRect FitOnScreens(const QRect &outer, const QList<QRect> &areas, int titleHeight);

// A window of outer size centred on area, shrunk to fit it first.
QRect CentredOn(const QSize &outer, const QRect &area);

} // namespace Vexa32
