// A frame's rectangle and its pixels at the edges of what the display holds: a grown window
// shows its background at once, its image is never larger than the desktop whatever its
// rectangle, and a rectangle at the ends of LONG's range stays the frame's as the program set it.
#include "fixture.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

#include "platform/core/driver.h"
#include "platform/core/window.h"
#include "platform/qt/driver_private.h"

using namespace frtest;

namespace {

// The window's backing pixel as it is now, no pending paint run first.
ULONG shownPixel(HWND hwnd, LONG x, LONG y)
{
    pmcore::Window* w = pmcore::findWindow(hwnd);
    return w ? pmcore::driver().pixel(*w, POINTL{x, y}) : 0xdeadbeef;
}

const pmqt::PmWidget* widgetOf(HWND hwnd)
{
    return dynamic_cast<const pmqt::PmWidget*>(pmqt::nativeWidget(hwnd));
}

}  // namespace

// Between a frame's growth and its client's next paint the new pixels show the client's own
// colour, not white.
TEST_F(FramesTest, AGrownWindowShowsItsBackgroundBeforeItPaints)
{
    Frame f = makeFrame(CalendarFlags, "Nudgelet", 100, 100, 300, 200);
    RECTL before;
    WinQueryWindowRect(f.client, &before);
    ASSERT_EQ(shownPixel(f.client, 5, 5), 0x00ffffu) << "the client has painted itself";
    WinSetWindowPos(f.frame, NULLHANDLE, 100, 50, 400, 250, SWP_MOVE | SWP_SIZE);
    RECTL after;
    WinQueryWindowRect(f.client, &after);
    ASSERT_GT(after.xRight, before.xRight);
    ASSERT_GT(after.yTop, before.yTop);
    EXPECT_EQ(shownPixel(f.client, after.xRight - 2, after.yTop / 2), 0x00ffffu) << "right band";
    EXPECT_EQ(shownPixel(f.client, after.xRight / 2, after.yTop - 2), 0x00ffffu) << "top band";
    EXPECT_EQ(shownPixel(f.client, 5, 5), 0x00ffffu) << "the old pixels";
}

// The images of a window far larger than the desktop are as large as the desktop at most; the
// top left of the window (its title bar) is in them, and what it draws there is kept.
TEST_F(FramesTest, AWindowLargerThanTheDesktopHasImagesNoLargerThanIt)
{
    QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    struct Case {
        const char* name;
        LONG x, y, cx, cy;
    };
    const Case cases[] = {
        {"three desktops each way", 0, 0, 3 * desktop.width(), 3 * desktop.height()},
        {"LONG's whole range", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = makeFrame(CalendarFlags, "Nudgelet", c.x, c.y, c.cx, c.cy);
        for (HWND h : {f.frame, f.client}) {
            const pmqt::PmWidget* w = widgetOf(h);
            ASSERT_TRUE(w);
            EXPECT_LE(w->backing.width(), desktop.width());
            EXPECT_LE(w->backing.height(), desktop.height());
        }
        HWND title = WinWindowFromID(f.frame, FID_TITLEBAR);
        RECTL t;
        WinQueryWindowRect(title, &t);
        pmtest::runUntilIdle();
        EXPECT_NE(pmtest::pixel(title, t.xRight / 2, t.yTop / 2), 0xffffffu) << "title bar drawn";
        SWP swp{};
        WinQueryWindowPos(f.frame, &swp);
        EXPECT_EQ(swp.x, c.x);
        EXPECT_EQ(swp.y, c.y);
        EXPECT_EQ(swp.cx, c.cx);
        EXPECT_EQ(swp.cy, c.cy);
        WinDestroyWindow(f.frame);
    }
}

// A size that reaches beyond LONG's range from the window's place: the rectangle ends at the
// end of the range, the window shows what of it the display can, and its place and size read
// back as set, also after a move.
TEST_F(FramesTest, ASizeBeyondTheEndOfLongsRangeReadsBackAsSet)
{
    const LONG desktopCx = QGuiApplication::primaryScreen()->virtualGeometry().width();
    struct Case {
        const char* name;
        LONG x, y, cx, cy;
        LONG ownCx, ownCy;  // its rectangle's size: up to the end of LONG's range
        LONG shownCx;       // its widget's width: at most the desktop's
    };
    const Case cases[] = {
        {"one past the origin, LONG's largest size", 1, 1, INT_MAX, INT_MAX, INT_MAX - 1,
         INT_MAX - 1, desktopCx},
        {"at LONG's end, LONG's largest size", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0},
        // Far beyond any place the display holds: nothing of it shows.
        {"a wide window 10 before LONG's end", INT_MAX - 10, 0, 1000, 300, 10, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = makeFrame(CalendarFlags, "Nudgelet", 0, 0, 300, 200);
        WinSetWindowPos(f.frame, NULLHANDLE, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE);
        SWP swp{};
        WinQueryWindowPos(f.frame, &swp);
        EXPECT_EQ(swp.x, c.x);
        EXPECT_EQ(swp.y, c.y);
        EXPECT_EQ(swp.cx, c.cx);
        EXPECT_EQ(swp.cy, c.cy);
        RECTL r;
        WinQueryWindowRect(f.frame, &r);
        EXPECT_EQ(r.xRight, c.ownCx);
        EXPECT_EQ(r.yTop, c.ownCy);
        const pmqt::PmWidget* w = widgetOf(f.frame);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->geometry().width(), c.shownCx);
        // Its client, inside the frame's border, maps to and from the desktop held to LONG.
        POINTL corners[] = {{0, 0}, {INT_MAX, INT_MAX}};
        WinMapWindowPoints(f.client, HWND_DESKTOP, corners, 2);
        EXPECT_GE(corners[0].x, c.x);
        EXPECT_EQ(corners[1].x, INT_MAX);
        POINTL origin{0, 0};
        WinMapWindowPoints(HWND_DESKTOP, f.client, &origin, 1);
        EXPECT_LT(origin.x, 0);

        WinSetWindowPos(f.frame, NULLHANDLE, 5, 6, 0, 0, SWP_MOVE);
        WinQueryWindowPos(f.frame, &swp);
        EXPECT_EQ(swp.x, 5);
        EXPECT_EQ(swp.y, 6);
        EXPECT_EQ(swp.cx, c.cx) << "moved, the window keeps its size as set";
        EXPECT_EQ(swp.cy, c.cy);
        WinDestroyWindow(f.frame);
    }
}
