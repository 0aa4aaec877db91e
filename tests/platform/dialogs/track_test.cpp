// Outline tracking: where the rule lets a moved rectangle go, and tracks completed by the
// pointer and cancelled by Escape.
#include "dialog_fixture.h"

#include "platform/qt/track.h"

namespace {

// Describes a pure move: TF_MOVE is the one flag set, the size cap is the rectangle's own width
// and height, and the grid of 1 rounds nothing. The keyboard step of 8 differs from the grid, so a
// key press is told apart from a move by single units.
TRACKINFO moveInfo(RECTL r, RECTL boundary)
{
    TRACKINFO ti{};
    ti.cxBorder = ti.cyBorder = 4;
    ti.cxGrid = ti.cyGrid = 1;
    ti.cxKeyboard = ti.cyKeyboard = 8;
    ti.rclTrack = r;
    ti.rclBoundary = boundary;
    ti.ptlMaxTrackSize = {r.xRight - r.xLeft, r.yTop - r.yBottom};
    ti.fs = TF_MOVE;
    return ti;
}

// RECTL is a plain struct without operator==, so the edges are compared one by one.
bool same(const RECTL& a, const RECTL& b)
{
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

}  // namespace

TEST(TrackedRect, MovedOutlinesStayInsideTheBoundary)
{
    const RECTL screen = {0, 0, 1024, 768};
    struct Case {
        const char* name;
        RECTL start;
        LONG dx, dy;
        RECTL expected;
    };
    // The offset is applied first and the outline then pushed back whole, keeping its size. "Past
    // the top edge" moves 100..250 to 1000..1150, and the top is held at 768, which puts the
    // bottom at 768 - 150 = 618. An outline 1150 wide cannot fit in 1024, so its left edge wins
    // and the right one hangs over. In the last case adding 40 exceeds the 32-bit range; a
    // wrapped, negative sum would land at the left edge instead of at 1014.
    for (Case c : {Case{"free move", {100, 100, 300, 250}, 50, -30, {150, 70, 350, 220}},
                   Case{"past the left edge", {100, 100, 300, 250}, -500, 0, {0, 100, 200, 250}},
                   Case{"past the top edge", {100, 100, 300, 250}, 0, 900, {100, 618, 300, 768}},
                   Case{"into the lower right corner",
                        {100, 100, 300, 250},
                        2000,
                        -2000,
                        {824, 0, 1024, 150}},
                   Case{"wider than the boundary keeps its left edge on it",
                        {-50, 0, 1100, 100},
                        30,
                        0,
                        {0, 0, 1150, 100}},
                   // A frame placed at the end of LONG's range: its outline ends there.
                   Case{"from the end of LONG's range",
                        {INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX},
                        40,
                        40,
                        {1014, 758, 1024, 768}}}) {
        RECTL got = pmqt::trackedRect(moveInfo(c.start, screen), c.dx, c.dy);
        EXPECT_TRUE(same(got, c.expected)) << c.name << ": " << got.xLeft << "," << got.yBottom
                                           << "," << got.xRight << "," << got.yTop;
    }
}

class TrackTest : public ::testing::Test {
protected:
    pmtest::Session session;
};

TEST_F(TrackTest, ACompletedTrackMovesTheRectangle)
{
    RECTL screen = {0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                    WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
    TRACKINFO ti = moveInfo({100, 100, 300, 250}, screen);
    TRACKINFO seen{};
    // Registered before WinTrackRect, which does not return until the track has ended. The
    // callback copies what it is given, and that copy must still hold the starting rectangle.
    pmtest::onTrack(40, 25, [&](const TRACKINFO& t) { seen = t; });
    EXPECT_TRUE(WinTrackRect(HWND_DESKTOP, NULLHANDLE, &ti));
    EXPECT_TRUE(same(seen.rclTrack, RECTL{100, 100, 300, 250}));
    EXPECT_TRUE(same(ti.rclTrack, RECTL{140, 125, 340, 275}))
        << ti.rclTrack.xLeft << "," << ti.rclTrack.yBottom;
}

TEST_F(TrackTest, APointerOutsideTheBoundaryLeavesTheOutlineAtItsEdge)
{
    RECTL screen = {0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                    WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
    TRACKINFO ti = moveInfo({100, 100, 300, 250}, screen);
    // 100 - 400 would put the left edge at -300; it stops at 0 and the right edge at 200. The
    // track still counts as completed, so the result is TRUE.
    pmtest::onTrack(-400, 0);
    EXPECT_TRUE(WinTrackRect(HWND_DESKTOP, NULLHANDLE, &ti));
    EXPECT_TRUE(same(ti.rclTrack, RECTL{0, 100, 200, 250}));
}

TEST_F(TrackTest, EscapeCancelsAndLeavesTheRectangle)
{
    RECTL screen = {0, 0, 1024, 768};
    TRACKINFO ti = moveInfo({100, 100, 300, 250}, screen);
    pmtest::onTrackCancelled();
    // FALSE is how a caller learns of the cancel, and the rectangle passed in must come back
    // unchanged.
    EXPECT_FALSE(WinTrackRect(HWND_DESKTOP, NULLHANDLE, &ti));
    EXPECT_TRUE(same(ti.rclTrack, RECTL{100, 100, 300, 250}));
}

// The arrow keys move the outline by the keyboard step; Enter ends the track as a release does.
TEST_F(TrackTest, ArrowKeysMoveByTheKeyboardStep)
{
    // The key calls below name no window, so a shown, active frame is given the focus before the
    // track starts.
    ULONG flags = FCF_TITLEBAR;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Keys", 0, NULLHANDLE, 0, nullptr);
    WinSetWindowPos(frame, HWND_TOP, 10, 10, 200, 100,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, frame);
    pmtest::runUntilIdle();
    RECTL screen = {0, 0, 1024, 768};
    TRACKINFO ti = moveInfo({100, 100, 300, 250}, screen);
    pmtest::onModal([](const pmtest::ModalInfo& info) {
        EXPECT_EQ(info.kind, pmtest::ModalKind::Track);
        // Two steps right add 2 * 8 = 16 to the x values and one step up adds 8 to the y values,
        // which grow upwards: {100, 100, 300, 250} becomes {116, 108, 316, 258}.
        for (USHORT vk : {VK_RIGHT, VK_RIGHT, VK_UP, VK_NEWLINE})
            pmtest::key(vk);
        pmtest::ModalAnswer none;
        // A cancel makes WinTrackRect return FALSE, so if Enter fails to end the track the check
        // below fails instead of the test hanging.
        none.cancel = true;  // only used if the keys did not end it
        return none;
    });
    EXPECT_TRUE(WinTrackRect(HWND_DESKTOP, NULLHANDLE, &ti));
    EXPECT_TRUE(same(ti.rclTrack, RECTL{116, 108, 316, 258}))
        << ti.rclTrack.xLeft << "," << ti.rclTrack.yBottom;
}
