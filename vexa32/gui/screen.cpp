/*
 * Converts between twips and pixels using the primary screen's logical DPI, read again on each
 * call, and lists the screens' usable areas. The DPI and screen queries first check that a GUI
 * application exists. Without one they fall back to 96 DPI or return empty values.
 */
#include "vexa32/gui/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace Vexa32 {

namespace {

constexpr double TwipsPerInch = 1440.0;

QScreen *Primary()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

double DpiX()
{
    QScreen *screen = Primary();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
    // A screen that reports zero or negative DPI also falls back to 96.
    return dpi > 0 ? dpi : 96.0;
}

double DpiY()
{
    QScreen *screen = Primary();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

int ToPixels(double twips, double dpi)
{
    // At 96 DPI, 5145 twips give round(5145 * 96 / 1440) = 343 pixels.
    const double pixels = std::round(twips * dpi / TwipsPerInch);
    // NaN fails both comparisons and, since it is not above zero, clamps to -1000000000.
    if (!(pixels > -1e9 && pixels < 1e9)) {
        return pixels > 0 ? 1000000000 : -1000000000;
    }
    return static_cast<int>(pixels);
}

} // namespace

QSizeF PrimaryScreenTwips()
{
    QScreen *screen = Primary();
    if (screen == nullptr) {
        return {};
    }
    const QSize pixels = screen->geometry().size();
    return {pixels.width() * TwipsPerInch / DpiX(), pixels.height() * TwipsPerInch / DpiY()};
}

int TwipsToPixelsX(double twips)
{
    return ToPixels(twips, DpiX());
}

int TwipsToPixelsY(double twips)
{
    return ToPixels(twips, DpiY());
}

double PixelsToTwipsX(int pixels)
{
    return pixels * TwipsPerInch / DpiX();
}

double PixelsToTwipsY(int pixels)
{
    return pixels * TwipsPerInch / DpiY();
}

QList<QRect> AvailableAreas()
{
    QList<QRect> areas;
    QScreen *primary = Primary();
    if (primary == nullptr) {
        return areas;
    }
    // The primary area is appended first, so callers can treat front() as the primary screen.
    areas.append(primary->availableGeometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary) {
            areas.append(screen->availableGeometry());
        }
    }
    return areas;
}

bool WindowPlacesKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace Vexa32
