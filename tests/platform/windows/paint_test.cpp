// Painting: PM's box and rectangle rules, the colour table, text extents and word breaks, and
// the coordinate flip.
#include "fixture.h"
#include "platform/core/flip.h"
#include "platform/core/font.h"
#include "platform/core/look.h"
#include "platform/core/queue.h"
#include "platform/qt/driver_private.h"

#include <QBackingStore>
#include <filesystem>
#include <functional>

using namespace pltest;

namespace {

constexpr ULONG White = 0xFFFFFF;
constexpr ULONG Red = 0xFF0000;

struct PixelCase {
    const char* name;
    LONG x, y;
    ULONG expected;
};

void expectPixels(HWND w, const std::vector<PixelCase>& cases)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(pmtest::pixel(w, c.x, c.y), c.expected)
            << c.name << " at (" << c.x << ", " << c.y << ")";
}

// The bounding box of the pixels that are not white, or an empty rectangle.
RECTL inkBounds(HWND w, const RECTL& area)
{
    RECTL ink{0, 0, 0, 0};
    bool any = false;
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            if (pmtest::pixel(w, x, y) != White) {
                if (!any)
                    ink = RECTL{x, y, x + 1, y + 1};
                ink.xLeft = std::min(ink.xLeft, x);
                ink.yBottom = std::min(ink.yBottom, y);
                ink.xRight = std::max(ink.xRight, x + 1);
                ink.yTop = std::max(ink.yTop, y + 1);
                any = true;
            }
    return ink;
}

class PaintTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        w = makeTopLevel(50, 50, 240, 120);
        pmtest::runUntilIdle();
        ps = WinGetPS(w);
        RECTL all{0, 0, 240, 120};
        WinFillRect(ps, &all, CLR_WHITE);
    }
    void TearDown() override
    {
        WinReleasePS(ps);
        LayerTest::TearDown();
    }
    HWND w = NULLHANDLE;
    HPS ps = NULLHANDLE;
};

}  // namespace

TEST_F(PaintTest, BoxIncludesBothCornersInOutlineAndFill)
{
    GpiSetColor(ps, CLR_RED);
    POINTL from{2, 3}, to{10, 8};
    GpiMove(ps, &from);
    GpiBox(ps, DRO_OUTLINE, &to, 0, 0);
    expectPixels(w, {
                        {"lower left corner", 2, 3, Red},
                        {"upper right corner", 10, 8, Red},
                        {"lower right corner", 10, 3, Red},
                        {"upper left corner", 2, 8, Red},
                        {"inside the outline", 5, 5, White},
                        {"right of the box", 11, 8, White},
                        {"above the box", 10, 9, White},
                        {"left of the box", 1, 3, White},
                        {"below the box", 2, 2, White},
                    });
    POINTL from2{20, 3}, to2{12, 8};  // corners given the other way round
    GpiMove(ps, &from2);
    GpiBox(ps, DRO_FILL, &to2, 0, 0);
    expectPixels(w, {
                        {"filled lower left", 12, 3, Red},
                        {"filled upper right", 20, 8, Red},
                        {"filled inside", 16, 5, Red},
                        {"right of the fill", 21, 5, White},
                        {"above the fill", 16, 9, White},
                    });
}

// Frames, menus and message boxes draw the frame weight; dialog controls the control weight.
// Each box is 10 by 10 with its left and bottom edges at x0 and y = 10, on a yellow ground
// that shows where a box leaves its inside unfilled.
TEST_F(PaintTest, BevelWeightsKeepTheirEdgesAndCorners)
{
    const ULONG light = ULONG(colourIndexToRGB(pmcore::LightColour));
    const ULONG shadow = ULONG(colourIndexToRGB(pmcore::ShadowColour));
    const ULONG dark = ULONG(colourIndexToRGB(pmcore::DarkColour));
    const ULONG face = ULONG(colourIndexToRGB(pmcore::FaceColour));
    const ULONG ground = ULONG(colourIndexToRGB(CLR_YELLOW));
    RECTL all{0, 0, 240, 120};
    WinFillRect(ps, &all, CLR_YELLOW);
    using pmcore::BevelWeight;
    pmcore::drawBevel(ps, RECTL{10, 10, 20, 20}, false, BevelWeight::Frame, pmcore::FaceColour);
    pmcore::drawBevel(ps, RECTL{30, 10, 40, 20}, true, BevelWeight::Frame, pmcore::FaceColour);
    pmcore::drawBevel(ps, RECTL{50, 10, 60, 20}, false, BevelWeight::Control);
    pmcore::drawBevel(ps, RECTL{70, 10, 80, 20}, true, BevelWeight::Control);
    expectPixels(w, {
                        {"frame raised: left edge", 10, 15, light},
                        {"frame raised: top right corner", 19, 19, light},
                        {"frame raised: bottom left corner", 10, 10, light},
                        {"frame raised: bottom right corner", 19, 10, dark},
                        {"frame raised: right edge", 19, 15, dark},
                        {"frame raised: bottom edge", 15, 10, dark},
                        {"frame raised: inner shadow right", 18, 15, shadow},
                        {"frame raised: inner shadow bottom", 15, 11, shadow},
                        {"frame raised: face", 15, 15, face},
                        {"frame sunken: left edge", 30, 15, shadow},
                        {"frame sunken: top right corner", 39, 19, shadow},
                        {"frame sunken: right edge", 39, 15, light},
                        {"frame sunken: bottom edge", 35, 10, light},
                        {"frame sunken: no inner line", 38, 15, face},
                        {"control raised: top edge", 55, 19, light},
                        {"control raised: top right corner", 59, 19, shadow},
                        {"control raised: bottom left corner", 50, 10, shadow},
                        {"control raised: right edge", 59, 15, shadow},
                        {"control raised: inside left alone", 58, 15, ground},
                        {"control sunken: left edge", 70, 15, shadow},
                        {"control sunken: top right corner", 79, 19, light},
                        {"control sunken: bottom edge", 75, 10, light},
                        {"control sunken: inside left alone", 75, 15, ground},
                    });
}

TEST_F(PaintTest, FillRectLeavesOutItsRightColumnAndTopRow)
{
    RECTL r{2, 3, 10, 8};
    WinFillRect(ps, &r, CLR_RED);
    expectPixels(w, {
                        {"lower left", 2, 3, Red},
                        {"last column and row inside", 9, 7, Red},
                        {"right column", 10, 5, White},
                        {"top row", 5, 8, White},
                        {"left of it", 1, 5, White},
                        {"below it", 5, 2, White},
                    });
}

TEST_F(PaintTest, ColourTableAndIndicesOutsideIt)
{
    struct ColourCase {
        LONG index;
        ULONG rgb;
    };
    const std::vector<ColourCase> table = {
        {CLR_TRUE, 0xFFFFFF},
        {CLR_DEFAULT, 0x000000},
        {CLR_WHITE, 0xFFFFFF},
        {CLR_BLACK, 0x000000},
        {CLR_BACKGROUND, 0xFFFFFF},
        {CLR_BLUE, 0x0000FF},
        {CLR_RED, 0xFF0000},
        {CLR_PINK, 0xFF00FF},
        {CLR_GREEN, 0x00FF00},
        {CLR_CYAN, 0x00FFFF},
        {CLR_YELLOW, 0xFFFF00},
        {CLR_NEUTRAL, 0x000000},
        {CLR_DARKGRAY, 0x808080},
        {CLR_DARKBLUE, 0x000080},
        {CLR_DARKRED, 0x800000},
        {CLR_DARKPINK, 0x800080},
        {CLR_DARKGREEN, 0x008000},
        {CLR_DARKCYAN, 0x008080},
        {CLR_BROWN, 0x808000},
        {CLR_PALEGRAY, 0xCCCCCC},
        // Outside the table: the calendar file may hold any number.
        {-5, 0x000000},
        {16, 0x000000},
        {-1000000, 0x000000},
        {2147483647, 0x000000},
    };
    LONG x = 0;
    for (const ColourCase& c : table) {
        RECTL r{x, 0, x + 2, 2};
        WinFillRect(ps, &r, c.index);
        EXPECT_EQ(pmtest::pixel(w, x, 0), c.rgb) << "colour index " << c.index;
        x += 2;
    }
}

TEST_F(PaintTest, QueryExtentIsTheOneLineBoxAtTheTopLeftAndHoldsTheInk)
{
    RECTL area{20, 10, 200, 100};
    RECTL extent = area;
    LONG n = WinDrawText(ps, -1, "Hedge", &extent, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(extent.xLeft, area.xLeft);
    EXPECT_EQ(extent.yTop, area.yTop);
    EXPECT_GT(extent.xRight - extent.xLeft, 20);
    EXPECT_GT(extent.yTop - extent.yBottom, 8);
    EXPECT_EQ(inkBounds(w, RECTL{0, 0, 240, 120}).xRight, 0) << "measuring draws nothing";

    RECTL draw = area;
    WinDrawText(ps, -1, "Hedge", &draw, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_TOP);
    RECTL ink = inkBounds(w, RECTL{0, 0, 240, 120});
    EXPECT_GE(ink.xLeft, extent.xLeft);
    EXPECT_LE(ink.xRight, extent.xRight);
    EXPECT_GE(ink.yBottom, extent.yBottom);
    EXPECT_LE(ink.yTop, extent.yTop);
    EXPECT_GT(ink.yTop, extent.yTop - 6) << "top aligned: the letters reach up to the top";

    RECTL wide = area;
    WinDrawText(ps, -1, "Hedge Hedge", &wide, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);
    EXPECT_GT(wide.xRight, extent.xRight);
}

TEST_F(PaintTest, AlignmentPlacesTheTextInsideTheRectangle)
{
    RECTL area{20, 10, 200, 100};
    RECTL extent = area;
    WinDrawText(ps, -1, "Mid", &extent, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);
    LONG width = extent.xRight - extent.xLeft;

    RECTL r = area;
    WinDrawText(ps, -1, "Mid", &r, CLR_BLACK, CLR_WHITE, DT_RIGHT | DT_BOTTOM);
    RECTL ink = inkBounds(w, RECTL{0, 0, 240, 120});
    EXPECT_LE(ink.xRight, area.xRight);
    EXPECT_GE(ink.xLeft, area.xRight - width);
    EXPECT_GE(ink.yBottom, area.yBottom);
    EXPECT_LT(ink.yBottom, area.yBottom + 6) << "bottom aligned";

    WinFillRect(ps, &area, CLR_WHITE);
    r = area;
    WinDrawText(ps, -1, "Mid", &r, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
    ink = inkBounds(w, RECTL{0, 0, 240, 120});
    LONG inkMiddle = (ink.xLeft + ink.xRight) / 2;
    EXPECT_NEAR(inkMiddle, (area.xLeft + area.xRight) / 2, 3);
    LONG inkVertical = (ink.yBottom + ink.yTop) / 2;
    EXPECT_NEAR(inkVertical, (area.yBottom + area.yTop) / 2, 4);

    RECTL erase{100, 100, 140, 115};
    WinDrawText(ps, 0, "", &erase, CLR_BLACK, CLR_RED, DT_ERASERECT);
    EXPECT_EQ(pmtest::pixel(w, 100, 100), Red) << "DT_ERASERECT fills with the background";
    EXPECT_EQ(pmtest::pixel(w, 140, 100), White);
}

TEST_F(PaintTest, WordBreakDrawsTheWholeWordsThatFitOnOneLine)
{
    const char* text = "alpha beta gamma";
    RECTL probe{0, 0, 1000, 100};
    WinDrawText(ps, -1, "alpha beta", &probe, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);
    LONG twoWords = probe.xRight - probe.xLeft;

    struct Case {
        const char* name;
        LONG width;
        LONG expectedCount;
    };
    const std::vector<Case> cases = {
        {"room for two words", twoWords + 2, 11},  // the blank after "beta" counts as drawn
        {"room for all", 1000, 16},
        {"not even the first word", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECTL clear{0, 0, 240, 120};
        WinFillRect(ps, &clear, CLR_WHITE);
        RECTL r{10, 20, 10 + c.width, 60};
        EXPECT_EQ(WinDrawText(ps, -1, text, &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK | DT_TOP),
                  c.expectedCount);
        RECTL ink = inkBounds(w, clear);
        if (c.expectedCount == 0)
            EXPECT_EQ(ink.xRight, 0) << "nothing drawn";
        else
            EXPECT_LE(ink.xRight, 10 + std::min<LONG>(c.width, 240));
    }
    RECTL clear{0, 0, 240, 120};
    WinFillRect(ps, &clear, CLR_WHITE);
    RECTL r{10, 20, 10 + twoWords + 2, 60};
    WinDrawText(ps, -1, text, &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK | DT_TOP);
    EXPECT_GT(inkBounds(w, clear).xRight, 10 + twoWords - 8) << "\"beta\" is drawn";
}

TEST_F(PaintTest, PolygonsAreFilledWithoutOutline)
{
    GpiSetColor(ps, CLR_RED);
    POINTL triangle[] = {{10, 10}, {40, 10}, {10, 40}};
    POINTL square[] = {{60, 10}, {80, 10}, {80, 30}, {60, 30}};
    POLYGON polys[] = {{3, triangle}, {4, square}};
    GpiPolygons(ps, 2, polys, POLYGON_NOBOUNDARY | POLYGON_WINDING, 0);
    expectPixels(w, {
                        {"inside the triangle", 15, 15, Red},
                        {"beyond its diagonal", 35, 35, White},
                        {"inside the square", 70, 20, Red},
                        {"between them", 50, 20, White},
                    });
}

TEST_F(PaintTest, PaintingIsClippedToTheInvalidRegion)
{
    RECTL invalid{0, 0, 20, 20};
    WinInvalidateRect(w, &invalid, FALSE);
    RECTL bounds{};
    recorder().handlers[WM_PAINT] = [&](HWND hwnd, MPARAM, MPARAM) {
        HPS paint = WinBeginPaint(hwnd, NULLHANDLE, &bounds);
        RECTL all{0, 0, 240, 120};
        WinFillRect(paint, &all, CLR_RED);
        WinEndPaint(paint);
        return MRVOID;
    };
    pmtest::runUntilIdle();
    EXPECT_EQ(bounds.xRight, 20);
    EXPECT_EQ(bounds.yTop, 20);
    EXPECT_EQ(pmtest::pixel(w, 19, 19), Red);
    EXPECT_EQ(pmtest::pixel(w, 20, 5), White) << "outside the invalid region nothing changes";
}

TEST_F(PaintTest, ThePmOriginIsTheBottomLeftOfTheShownWindow)
{
    RECTL corner{0, 0, 1, 1};
    WinFillRect(ps, &corner, CLR_RED);
    LONG width = 0, height = 0;
    std::vector<ULONG> shown = pmtest::grab(w, &width, &height);
    ASSERT_EQ(width, 240);
    ASSERT_EQ(height, 120);
    EXPECT_EQ(shown[size_t((height - 1) * width)], Red) << "the bottom row of the display";
    EXPECT_EQ(shown[0], White);
}

TEST(CoordinateFlip, EdgeRows)
{
    using pmcore::DisplayRect;
    struct Case {
        const char* name;
        RECTL pm;
        LONG height;
        DisplayRect display;
    };
    const std::vector<Case> cases = {
        {"whole container", {0, 0, 200, 100}, 100, {0, 0, 200, 100}},
        {"bottom row", {0, 0, 10, 1}, 100, {0, 99, 10, 1}},
        {"top row", {0, 99, 10, 100}, 100, {0, 0, 10, 1}},
        {"lower left block", {5, 0, 15, 10}, 100, {5, 90, 10, 10}},
        {"below the container", {0, -10, 10, 0}, 100, {0, 100, 10, 10}},
        {"above the container", {0, 100, 10, 120}, 100, {0, -20, 10, 20}},
        {"empty rectangle", {7, 30, 7, 30}, 100, {7, 70, 0, 0}},
        {"zero-height container", {0, 0, 4, 4}, 0, {0, -4, 4, 4}},
        // Edges and sizes beyond LONG's range are computed exactly.
        {"the whole of LONG's range",
         {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         1024,
         {INT32_MIN, 1024 - int64_t(INT32_MAX), UINT32_MAX, UINT32_MAX}},
        {"far below a tall container",
         {0, INT32_MIN, 10, INT32_MIN + 10},
         INT32_MAX,
         {0, int64_t(INT32_MAX) - (INT32_MIN + 10), 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pmcore::flipRect(c.pm, c.height), c.display) << c.name;
        // The flip is its own inverse.
        DisplayRect d = c.display;
        if (d.y >= INT32_MIN && d.y + d.height <= INT32_MAX) {
            RECTL back{LONG(d.x), LONG(d.y), LONG(d.x + d.width), LONG(d.y + d.height)};
            DisplayRect twice = pmcore::flipRect(back, c.height);
            EXPECT_EQ(twice.y, c.pm.yBottom) << c.name << " flipped back";
        }
    }
    EXPECT_EQ(pmcore::flipPoint(POINTL{3, 0}, 100).y, 99);
    EXPECT_EQ(pmcore::flipPoint(POINTL{3, 99}, 100).y, 0);
    EXPECT_EQ(pmcore::flipPoint(POINTL{3, INT32_MAX}, 100).y, 100 - 1 - int64_t(INT32_MAX));
}

TEST_F(LayerTest, ReadBackShowsTheWindowAfterItsPendingPaint)
{
    HWND w = makeTopLevel(10, 10, 40, 40);
    pmtest::runUntilIdle();
    recorder().handlers[WM_PAINT] = [](HWND hwnd, MPARAM, MPARAM) {
        RECTL r;
        HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        WinFillRect(ps, &r, CLR_BLUE);
        WinEndPaint(ps);
        return MRVOID;
    };
    WinInvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ(pmtest::pixel(w, 5, 5), 0x0000FFu)
        << "the invalid window is painted before it is read";
}

TEST_F(LayerTest, WhatIsInvalidatedWhilePaintingIsPaintedNext)
{
    HWND w = makeTopLevel(10, 10, 40, 40);
    pmtest::runUntilIdle();
    int paints = 0;
    recorder().handlers[WM_PAINT] = [&](HWND hwnd, MPARAM, MPARAM) {
        RECTL r;
        HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        if (++paints == 1)
            WinInvalidateRect(hwnd, nullptr, FALSE);  // something changed meanwhile
        WinEndPaint(ps);
        return MRVOID;
    };
    WinInvalidateRect(w, nullptr, FALSE);
    pmtest::runUntilIdle();
    EXPECT_EQ(paints, 2);
}

namespace {

// Fills, lines, boxes, texts and a polygon over one another, each on the pixels of the ones
// before: a paint may gather its fills, but must leave every pixel as drawn in order.
void drawOverlappingScene(HPS ps)
{
    RECTL all{0, 0, 120, 60};
    WinFillRect(ps, &all, CLR_PALEGRAY);
    RECTL cell{4, 20, 60, 56};
    WinDrawText(ps, -1, "Mo 12", &cell, CLR_WHITE, CLR_DARKBLUE, DT_RIGHT | DT_TOP | DT_ERASERECT);
    GpiSetColor(ps, CLR_RED);
    POINTL top{30, 58}, bottom{30, 2};
    GpiMove(ps, &top);
    GpiLine(ps, &bottom);
    POINTL from{20, 30}, to{70, 50};
    GpiSetColor(ps, CLR_YELLOW);
    GpiMove(ps, &from);
    GpiBox(ps, DRO_OUTLINE, &to, 0, 0);
    RECTL part{40, 40, 90, 45};
    WinFillRect(ps, &part, CLR_GREEN);
    RECTL second{10, 0, 110, 44};
    WinDrawText(ps, -1, "Tuesday 13", &second, CLR_BLACK, CLR_PALEGRAY, DT_CENTER | DT_VCENTER);
    POINTL tri[3] = {{80, 5}, {115, 5}, {100, 35}};
    POLYGON poly{3, tri};
    GpiSetColor(ps, CLR_PINK);
    GpiPolygons(ps, 1, &poly, POLYGON_NOBOUNDARY | POLYGON_WINDING, 0);
    RECTL over{95, 0, 100, 60};
    WinFillRect(ps, &over, CLR_DARKGREEN);
}

}  // namespace

TEST_F(LayerTest, DrawingsInAPaintLeaveThePixelsTheyLeaveOutsideOne)
{
    HWND painted = makeTopLevel(10, 10, 120, 60);
    HWND direct = makeTopLevel(200, 10, 120, 60);
    pmtest::runUntilIdle();
    ULONG midPaint = 0;
    recorder().handlers[WM_PAINT] = [&](HWND hwnd, MPARAM, MPARAM) {
        RECTL r;
        HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        if (hwnd == painted) {
            drawOverlappingScene(ps);
            midPaint = pmtest::pixel(hwnd, 97, 50);
        }
        WinEndPaint(ps);
        return MRVOID;
    };
    WinInvalidateRect(painted, nullptr, FALSE);
    pmtest::runUntilIdle();
    HPS ps = WinGetPS(direct);
    drawOverlappingScene(ps);
    WinReleasePS(ps);

    EXPECT_EQ(midPaint, 0x008000u) << "a read while painting sees the last fill";
    LONG pw = 0, ph = 0, dw = 0, dh = 0;
    std::vector<ULONG> inPaint = pmtest::grab(painted, &pw, &ph);
    std::vector<ULONG> outside = pmtest::grab(direct, &dw, &dh);
    ASSERT_EQ(pw, dw);
    ASSERT_EQ(ph, dh);
    for (size_t i = 0; i < inPaint.size(); ++i)
        ASSERT_EQ(inPaint[i], outside[i])
            << "display pixel (" << i % size_t(pw) << ", " << i / size_t(pw) << ")";
}

TEST_F(LayerTest, AWindowResizedOrDestroyedWhileItPaintsKeepsItsDrawings)
{
    HWND w = makeTopLevel(10, 10, 40, 40);
    pmtest::runUntilIdle();
    bool destroy = false;
    recorder().handlers[WM_PAINT] = [&](HWND hwnd, MPARAM, MPARAM) {
        RECTL r;
        HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        RECTL all{0, 0, 40, 40};
        WinFillRect(ps, &all, CLR_RED);
        if (destroy) {
            WinDestroyWindow(hwnd);
        } else {
            WinSetWindowPos(hwnd, HWND_TOP, 10, 10, 60, 50, SWP_SIZE);
            RECTL corner{0, 0, 5, 5};
            WinFillRect(ps, &corner, CLR_BLUE);
        }
        WinEndPaint(ps);
        return MRVOID;
    };
    WinInvalidateRect(w, nullptr, FALSE);
    WinUpdateWindow(w);
    EXPECT_EQ(pmtest::pixel(w, 2, 2), 0x0000FFu) << "drawn after the resize";
    EXPECT_EQ(pmtest::pixel(w, 20, 20), 0xFF0000u) << "drawn before it, kept by the resize";

    destroy = true;
    WinInvalidateRect(w, nullptr, FALSE);
    WinUpdateWindow(w);
    EXPECT_FALSE(WinIsWindow(NULLHANDLE, w));
}

namespace {

size_t threadsOfTheProcess()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

}  // namespace

// Qt's raster engine spreads a large blit under a clip of several rectangles over a pool of
// threads, which then idle in the program for half a minute: a window's paint on the screen
// (here a desktop-sized frame around a child, so its paint is the ring left around the child)
// must start none.
TEST_F(LayerTest, ShowingALargeWindowStartsNoThread)
{
    size_t before = threadsOfTheProcess();
    HWND frame = makeTopLevel(0, 0, 1280, 1024);
    makeChild(frame, 1, 8, 8, 1264, 960);
    pmtest::runUntilIdle();
    WinInvalidateRect(frame, nullptr, TRUE);
    pmtest::runUntilIdle();
    EXPECT_EQ(threadsOfTheProcess(), before);
}

namespace {

constexpr ULONG Blue = 0x0000FF, Green = 0x00FF00;

// A top-level window (blue) with two children: A (red) and B (green) in front of it, over
// A's upper right part. Each paints what it is asked to in its own colour.
class SharedImageTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        recorder().handlers[WM_PAINT] = [this](HWND hwnd, MPARAM, MPARAM) {
            RECTL r;
            HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &r);
            WinFillRect(ps, &r, hwnd == a ? CLR_RED : hwnd == b ? CLR_GREEN : CLR_BLUE);
            WinEndPaint(ps);
            return MRVOID;
        };
        make();
    }
    void make()
    {
        top = makeTopLevel(20, 20, 100, 80);
        a = makeChild(top, 1, 10, 10, 40, 30);
        b = makeChild(top, 2, 30, 20, 40, 30);
        pmtest::runUntilIdle();
    }
    // The colour shown at (x, y) of the top-level window, PM coordinates.
    ULONG shown(LONG x, LONG y)
    {
        pmtest::runUntilIdle();
        LONG width = 0, height = 0;
        std::vector<ULONG> rows = pmtest::grab(top, &width, &height);
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0xdeadbeef;
        return rows[size_t(height - 1 - y) * size_t(width) + size_t(x)];
    }
    // A native control of the class at the lower right of the top-level window, and the part of
    // Qt's store of the top-level window that shows it.
    struct Control {
        HWND hwnd = NULLHANDLE;
        QWidget* widget = nullptr;
        QRect place;
    };
    Control makeControl(PCSZ className, LONG height)
    {
        Control c;
        c.hwnd = WinCreateWindow(top, className, "text", WS_VISIBLE, 55, 4, 40, height, top,
                                 HWND_TOP, 9, nullptr, nullptr);
        c.widget = pmqt::nativeWidget(c.hwnd);
        if (QWidget* topWidget = pmqt::nativeWidget(top); topWidget && c.widget)
            c.place = QRect(c.widget->mapTo(topWidget, QPoint(0, 0)), c.widget->size());
        return c;
    }
    // What Qt gives the display there.
    QImage onDisplay(const QRect& place)
    {
        pmtest::runUntilIdle();
        return storeImage()->copy(place);
    }
    QImage* storeImage()
    {
        return static_cast<QImage*>(pmqt::nativeWidget(top)->backingStore()->paintDevice());
    }
    // Painted again, the control shows what it showed; hidden, it leaves the top-level
    // window's own pixels at its corners.
    void expectRepaintedAlikeAndHiddenGone(const Control& c, const QImage& first)
    {
        for (int i = 0; i < 4; ++i) {
            c.widget->repaint();
            c.widget->update();
        }
        EXPECT_TRUE(onDisplay(c.place) == first) << "painted again, the control looks otherwise";
        WinShowWindow(c.hwnd, FALSE);
        const QImage left = onDisplay(c.place);
        EXPECT_EQ(left.pixel(0, 0) & 0xFFFFFFu, Blue);
        EXPECT_EQ(left.pixel(c.place.width() - 1, c.place.height() - 1) & 0xFFFFFFu, Blue);
    }
    HWND top = NULLHANDLE, a = NULLHANDLE, b = NULLHANDLE;
};

}  // namespace

// The windows draw into their top-level window's one image, each where it shows: moved,
// hidden, restacked or destroyed, what shows another window's pixels now is painted again.
TEST_F(SharedImageTest, EachWindowShowsItsOwnPixelsAsTheyMoveAndHide)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        ULONG aOnly, overlap, bOnly, old;  // at (15, 15), (40, 30), (65, 45), (25, 60)
    };
    const Case cases[] = {
        {"as made", [] {}, Red, Green, Green, Blue},
        {"B moved up and left",
         [this] { WinSetWindowPos(b, NULLHANDLE, 5, 45, 40, 30, SWP_MOVE); }, Red, Red, Blue,
         Green},
        {"A in front", [this] { WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); }, Red,
         Red, Green, Blue},
        {"A hidden", [this] { WinShowWindow(a, FALSE); }, Blue, Green, Green, Blue},
        {"B destroyed", [this] { WinDestroyWindow(b); }, Red, Red, Blue, Blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinDestroyWindow(top);
        make();
        c.change();
        EXPECT_EQ(shown(15, 15), c.aOnly) << "A alone";
        EXPECT_EQ(shown(40, 30), c.overlap) << "where A and B overlap";
        EXPECT_EQ(shown(65, 45), c.bOnly) << "B alone";
        EXPECT_EQ(shown(25, 60), c.old) << "where B comes when moved";
    }
}

// A window's drawings outside a paint, over all of its rectangle, leave its children's pixels
// and those of the windows in front of it as they are, and a read of its pixels is its own.
TEST_F(SharedImageTest, DrawingsStayInsideThePartThatShowsTheWindow)
{
    for (HWND drawn : {top, a}) {
        SCOPED_TRACE(drawn == top ? "the top-level window" : "A, behind B");
        HPS ps = WinGetPS(drawn);
        RECTL all{0, 0, 100, 80};
        WinFillRect(ps, &all, CLR_YELLOW);
        POINTL from{0, 0}, to{99, 79};
        GpiSetColor(ps, CLR_PINK);
        GpiMove(ps, &from);
        GpiLine(ps, &to);
        WinReleasePS(ps);
        EXPECT_EQ(shown(40, 30), Green) << "B's pixels, in front of both";
    }
    EXPECT_EQ(shown(5, 5), 0xFFFF00u) << "the top-level window's own";
    EXPECT_EQ(shown(15, 15), 0xFFFF00u) << "A's own";
    EXPECT_EQ(pmtest::pixel(a, 5, 5), 0xFFFF00u);
}

// One image per top-level window, the very pixels of Qt's store of it: its children keep none
// of their own.
TEST_F(SharedImageTest, ChildrenKeepNoImageOfTheirOwn)
{
    auto widget = [](HWND h) { return dynamic_cast<pmqt::PmWidget*>(pmqt::nativeWidget(h)); };
    ASSERT_TRUE(widget(top) && widget(a) && widget(b));
    EXPECT_EQ(widget(top)->backing.size(), QSize(100, 80));
    QBackingStore* store = widget(top)->backingStore();
    ASSERT_TRUE(store && store->paintDevice());
    ASSERT_EQ(store->paintDevice()->devType(), QInternal::Image);
    EXPECT_EQ(static_cast<QImage*>(store->paintDevice())->constBits(),
              widget(top)->backing.constBits());
    EXPECT_TRUE(widget(a)->backing.isNull());
    EXPECT_TRUE(widget(b)->backing.isNull());
}

// Qt makes its store of a window anew (a window it makes again, or sizes itself): what the
// windows drew went with the old one, and each paints again.
TEST_F(SharedImageTest, AStoreMadeAnewIsPaintedAgain)
{
    QWidget* widget = pmqt::nativeWidget(top);
    QBackingStore* store = widget->backingStore();
    ASSERT_TRUE(store);
    for (QSize size : {QSize(30, 20), widget->size()}) {
        store->resize(size);
        if (store->paintDevice() && store->paintDevice()->devType() == QInternal::Image)
            static_cast<QImage*>(store->paintDevice())->fill(Qt::black);
    }
    EXPECT_EQ(shown(5, 5), Blue);
    EXPECT_EQ(shown(15, 15), Red);
    EXPECT_EQ(shown(40, 30), Green);
}

// Qt paints a native control over its parent's pixels, which must stay beneath it: painted
// again, the control looks the same (its edges blend with the parent's pixels, not with its
// own last picture), and hidden, it leaves the parent's pixels.
TEST_F(SharedImageTest, ANativeControlIsPaintedOverItsParentsPixels)
{
    const Control entry = makeControl(WC_ENTRYFIELD, 14);
    ASSERT_TRUE(entry.hwnd && entry.widget);
    expectRepaintedAlikeAndHiddenGone(entry, onDisplay(entry.place));
}

// A native control that Qt paints whole (a multi-line field fills itself with its colour)
// leaves its window in Qt's store: the parent's drawings, even over all of it outside a
// paint, leave the field's pixels as Qt painted them, painted again it looks the same, and
// hidden, it leaves the parent's pixels.
TEST_F(SharedImageTest, AControlQtPaintsWholeLeavesTheWindowInQtsStore)
{
    const Control field = makeControl(WC_MLE, 14);
    ASSERT_TRUE(field.hwnd && field.widget);
    auto* topWidget = dynamic_cast<pmqt::PmWidget*>(pmqt::nativeWidget(top));
    ASSERT_TRUE(topWidget);
    const QImage first = onDisplay(field.place);
    EXPECT_EQ(storeImage()->constBits(), topWidget->backing.constBits())
        << "the window keeps an image of its own";
    EXPECT_NE(first.pixel(field.place.width() / 2, 2) & 0xFFFFFFu, Blue)
        << "the field is not shown";

    HPS ps = WinGetPS(top);
    RECTL all{0, 0, 100, 80};
    WinFillRect(ps, &all, CLR_YELLOW);
    WinReleasePS(ps);
    EXPECT_TRUE(onDisplay(field.place) == first) << "the parent drew over the field";
    expectRepaintedAlikeAndHiddenGone(field, first);
}

// What a hidden window leaves is painted over as the loop next looks at the display's events,
// before Qt gives the display the pixels there: not one frame shows the hidden window.
TEST_F(SharedImageTest, AHiddenWindowIsPaintedOverBeforeTheDisplayShowsItsPlace)
{
    WinShowWindow(a, FALSE);
    pmcore::processPendingEvents();
    QImage shownNow = pmqt::nativeWidget(top)->grab().toImage();
    EXPECT_EQ(shownNow.pixel(15, 80 - 1 - 15) & 0xFFFFFFu, Blue);
}
