// Fitting a window's outer rectangle onto the screens: shrunk to the available area, the
// whole title bar on a screen, left alone when it fits.

#include "vexa32/screenfit.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Vexa32;

// gtest finds this printer by argument-dependent lookup only if it sits in QRect's own namespace,
// hence the Qt namespace macros; with it a failing comparison prints rectangles as "x,y wxh"
// instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
QT_END_NAMESPACE

namespace {

// One fitting case: the label printed on failure, the window's outer rectangle, the available
// areas of the screens (the first one the primary), and the rectangle FitOnScreens must return.
struct FitCase
{
    const char *what;
    QRect outer;
    QList<QRect> areas;
    QRect expected;
};

const QRect Wide(0, 0, 1920, 1080);
const QRect WideBelowPanel(0, 0, 1920, 1040);
const QRect Small(0, 0, 640, 400); // 1280 x 800 at scale 2
const QRect RightOfWide(1920, 0, 1280, 1024);
// Height of the title bar passed to FitOnScreens; a window whose top falls below an area is raised
// until this many pixels of it are on the area, e.g. 1040 - 30 = 1010 below the panel.
constexpr int Title = 30;

// Worked case "hanging off the right edge": 1500 + 900 = 2400 passes 1920, so the window moves
// left to 1920 - 900 = 1020 and keeps its size; with no areas at all the rectangle comes back
// untouched.
const FitCase FitCases[] = {
    {"fits: unchanged", {150, 120, 900, 650}, {Wide}, {150, 120, 900, 650}},
    {"right edge on the screen's edge: unchanged",
     {1020, 0, 900, 650},
     {Wide},
     {1020, 0, 900, 650}},
    {"bottom below the screen, title bar on it: unchanged",
     {100, 900, 900, 650},
     {Wide},
     {100, 900, 900, 650}},
    {"design size on a small screen, centred to a negative top",
     {-62, -115, 764, 630},
     {Small},
     {0, 0, 640, 400}},
    {"stored at scale 2 on a larger screen",
     {98, -45, 765, 648},
     {{0, 0, 960, 540}},
     {98, 0, 765, 540}},
    {"negative left and top", {-3, -30, 770, 663}, {Wide}, {0, 0, 770, 663}},
    {"far left, off every screen", {-5000, 100, 900, 650}, {Wide}, {0, 100, 900, 650}},
    {"title bar below the available area",
     {100, 1030, 900, 650},
     {WideBelowPanel},
     {100, 1040 - Title, 900, 650}},
    {"wider than the screen", {-10, 10, 2500, 500}, {Wide}, {0, 10, 1920, 500}},
    {"hanging off the right edge", {1500, 10, 900, 650}, {Wide}, {1020, 10, 900, 650}},
    {"on the second screen: kept there",
     {2000, 100, 900, 650},
     {Wide, RightOfWide},
     {2000, 100, 900, 650}},
    {"mostly on the second screen, above its top",
     {2000, -50, 900, 650},
     {Wide, RightOfWide},
     {2000, 0, 900, 650}},
    {"across both screens, larger part on the first",
     {1300, 100, 900, 650},
     {Wide, RightOfWide},
     {1020, 100, 900, 650}},
    {"below the second screen, on no screen: to the primary",
     {2000, 1500, 900, 650},
     {Wide, RightOfWide},
     {1020, 1080 - Title, 900, 650}},
    {"area not at the origin (a panel on the left)",
     {0, 0, 900, 650},
     {{48, 0, 1872, 1080}},
     {48, 0, 900, 650}},
    {"no screens: unchanged", {-3, -30, 770, 663}, {}, {-3, -30, 770, 663}},
};

class FitOnScreensTest : public testing::TestWithParam<FitCase>
{
};

// Each case runs twice: the second call feeds the expected rectangle back in, so every expected
// result must itself be a fixed point of FitOnScreens.
TEST_P(FitOnScreensTest, KeepsTheWindowReachable)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(FitOnScreens(c.outer, c.areas, Title), c.expected) << c.what;
    // Fitting what was fitted changes nothing.
    EXPECT_EQ(FitOnScreens(c.expected, c.areas, Title), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, FitOnScreensTest, testing::ValuesIn(FitCases));

TEST(CentredOn, CentresTheFrameAndShrinksItToTheArea)
{
    // The frame is centred in the area: (1280 - 900) / 2 = 190 and (800 - 650) / 2 = 75.
    EXPECT_EQ(CentredOn({900, 650}, {0, 0, 1280, 800}), QRect(190, 75, 900, 650));
    // A frame larger than the area is cut to the area's size and placed at its origin.
    EXPECT_EQ(CentredOn({764, 630}, Small), QRect(0, 0, 640, 400));
    // Centring counts from the area's origin: 48 + (1232 - 900) / 2 = 214 and 24 + (776 - 650) / 2
    // = 87.
    EXPECT_EQ(CentredOn({900, 650}, {48, 24, 1232, 776}), QRect(214, 87, 900, 650));
}

} // namespace
