/*
 * Works out where a window's frame rectangle may stand, given the screens' available areas.
 * ScreenOf picks the area that shares the most pixels with the rectangle. FitOnScreens shrinks the
 * rectangle to that area and clamps its position. CentredOn places a size in the middle of one
 * area.
 */
#include "vexa32/screenfit.h"

#include <algorithm>

namespace Vexa32 {

namespace {

qint64 Area(const QRect &rect)
{
    // An empty intersection counts as 0, and the product is taken in 64 bits so that two large
    // sides cannot overflow int.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// value moved into [low, high]; low wins when the range is empty.
int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

qsizetype ScreenOf(const QRect &outer, const QList<QRect> &areas)
{
    if (areas.isEmpty()) {
        return -1;
    }
    qsizetype best = 0;
    qint64 bestArea = 0;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const qint64 shared = Area(outer.intersected(areas[i]));
        // Only a strictly larger share replaces the pick, so ties and a rectangle that meets no
        // area both go to the first area.
        if (shared > bestArea) {
            best = i;
            bestArea = shared;
        }
    }
    return best;
}

QRect FitOnScreens(const QRect &outer, const QList<QRect> &areas, int titleHeight)
{
    const qsizetype screen = ScreenOf(outer, areas);
    if (screen < 0 || areas[screen].isEmpty()) {
        return outer;
    }
    const QRect area = areas[screen];
    QRect fitted = outer;
    fitted.setWidth(std::min(outer.width(), area.width()));
    fitted.setHeight(std::min(outer.height(), area.height()));
    const int title = Clamp(titleHeight, 0, fitted.height());
    // The title bar spans the window's width: left and right edge both on the area.
    const int left = Clamp(outer.left(), area.left(), area.left() + area.width() - fitted.width());
    // Vertically only the title strip must stay inside, so the bottom may run below the area. For
    // example, with area 0,0 1920x1040, outer 1800,-30 400x300 and title 30, left clamps into
    // [0,1520] and becomes 1520, and top clamps into [0,1010] and becomes 0.
    const int top = Clamp(outer.top(), area.top(), area.top() + area.height() - title);
    fitted.moveTo(left, top);
    return fitted;
}

QRect CentredOn(const QSize &outer, const QRect &area)
{
    const QSize size(std::min(outer.width(), area.width()),
                     std::min(outer.height(), area.height()));
    // For example, 800x600 on 0,0 1920x1080 gives 560,240.
    return {area.left() + (area.width() - size.width()) / 2,
            area.top() + (area.height() - size.height()) / 2, size.width(), size.height()};
}

} // namespace Vexa32
