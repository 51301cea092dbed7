#pragma once
// Screen measures in twips (1/1440 inch). Pixels convert through the primary screen's
// logical DPI (15 twips a pixel at 96 DPI); without a screen 96 DPI is assumed.

#include <QList>
#include <QRect>
#include <QSizeF>

namespace Vexa32 {

// The primary screen's size in twips.
QSizeF PrimaryScreenTwips();

// Horizontal and vertical conversions, rounded to the nearest pixel.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

// The available areas (less panels and docks) of all screens in pixels, the primary one
// first; empty without a screen.
QList<QRect> AvailableAreas();

// False where a window cannot learn or choose its place on the screen (Wayland): only its
// size and state are known there.
bool WindowPlacesKnown();

} // namespace Vexa32
