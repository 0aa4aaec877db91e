// Windows: creation and destruction, words and text, positions and the min/max state,
// reparenting, presentation parameters and fonts, and the system services.
#include "fixture.h"
#include "platform/core/font.h"
#include "platform/core/startup.h"

using namespace pltest;

// Three windows nest one in the next, w over a over b, so the test can tell a parent-first order
// from a leaves-first one and check that destruction reaches grandchildren.
TEST_F(LayerTest, DestroyingAWindowDestroysItsChildrenAfterIt)
{
    HWND w = makeTopLevel(10, 10, 100, 100);
    HWND a = makeChild(w, 1, 0, 0, 10, 10);
    HWND b = makeChild(a, 2, 0, 0, 5, 5);
    EXPECT_EQ(WinWindowFromID(w, 1), a);
    EXPECT_EQ(WinWindowFromID(w, 2), NULLHANDLE) << "only direct children are found by id";
    // The messages of creation are dropped here, so the order collected below comes from the
    // destruction alone.
    recorder().log.clear();
    WinDestroyWindow(w);
    std::vector<HWND> order;
    for (const Received& r : recorder().log)
        if (r.msg == WM_DESTROY)
            order.push_back(r.hwnd);
    EXPECT_EQ(order, (std::vector<HWND>{w, a, b}));
    for (HWND h : {w, a, b})
        EXPECT_FALSE(WinIsWindow(layer.hab, h));
    // A handle kept past its window's end is harmless to post to: the call reports failure through
    // its result, and callers have to look at it to know.
    EXPECT_FALSE(WinPostMsg(a, WM_USER, MPVOID, MPVOID));
}

// Window data is addressed by byte offset, with the user word and the class's own bytes in one
// block. Text lengths count characters without the terminator, both when queried alone and when
// copied.
TEST_F(LayerTest, WindowWordsAndText)
{
    HWND w = makeTopLevel(10, 10, 100, 100);
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_USER), 0);
    EXPECT_TRUE(WinSetWindowUShort(w, QWS_USER, 0xBEEF));
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_USER), 0xBEEF);
    EXPECT_TRUE(WinSetWindowULong(w, 8, 12345678)) << "the class's own bytes follow the user word";
    EXPECT_EQ(WinQueryWindowULong(w, 8), 12345678u);
    EXPECT_FALSE(WinSetWindowULong(w, 14, 1)) << "past the class's window data";
    // Reading the user word again shows that neither the write at offset 8 nor the refused one at
    // 14 spilled into it.
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_USER), 0xBEEF);

    EXPECT_TRUE(WinSetWindowText(w, "Nudgelet"));
    char buffer[64];
    EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 8);
    EXPECT_STREQ(buffer, "Nudgelet");
    EXPECT_EQ(WinQueryWindowTextLength(w), 8);
    char small[4];
    // Four bytes hold three characters and the terminator, so the result is 3, the number copied,
    // and not the full length of 8.
    EXPECT_EQ(WinQueryWindowText(w, sizeof small, small), 3);
    EXPECT_STREQ(small, "Nud") << "cut to the buffer, always terminated";
}

TEST_F(LayerTest, SizeChangesSendWmSizeAndShowingNeitherRaisesNorActivates)
{
    HWND first = makeTopLevel(10, 10, 100, 100);
    HWND second = makeTopLevel(200, 10, 100, 100, 0);
    // The first window is made active and topmost beforehand; without that, the checks that
    // showing the second changes neither would prove nothing.
    WinSetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
    recorder().log.clear();

    // Move, size and show go in one call. SWP_ZORDER is not among the flags, so the NULLHANDLE
    // given as the window to insert behind plays no part.
    WinSetWindowPos(second, NULLHANDLE, 300, 40, 120, 90, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    EXPECT_TRUE(WinIsWindowVisible(second));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first) << "SWP_SHOW does not activate";
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), first) << "nor raise";
    auto sizes = recorder().messagesOf(second, {WM_SIZE});
    // One call gives one WM_SIZE, however many flags it combines. The loop below would pass
    // without checking anything if there were none, so the count is asserted first.
    ASSERT_EQ(sizes.size(), 1u);
    for (const Received& r : recorder().log)
        if (r.hwnd == second && r.msg == WM_SIZE) {
            // WM_SIZE carries the old size in mp1 and the new one in mp2, width in the low half
            // and height in the high half: here the width goes from 100 to 120 and the new height
            // is 90.
            EXPECT_EQ(SHORT1FROMMP(r.mp1), 100);
            EXPECT_EQ(SHORT1FROMMP(r.mp2), 120);
            EXPECT_EQ(SHORT2FROMMP(r.mp2), 90);
        }
    SWP swp;
    WinQueryWindowPos(second, &swp);
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}),
              (std::vector<LONG>{300, 40, 120, 90}));

    recorder().log.clear();
    // The zero width and height are ignored because SWP_SIZE is missing; were they used, the
    // window would shrink to nothing and a WM_SIZE would follow.
    WinSetWindowPos(second, NULLHANDLE, 310, 50, 0, 0, SWP_MOVE);
    EXPECT_TRUE(recorder().messagesOf(second, {WM_SIZE}).empty()) << "a move is no size change";

    WinSetWindowPos(second, NULLHANDLE, 0, 0, 0, 0, SWP_ACTIVATE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), second) << "SWP_ACTIVATE raises";
}

// One window goes through a chain of state changes, and the rectangle it had before the first must
// come back on each restore, even after passing through both the maximised and the minimised
// state.
TEST_F(LayerTest, MinimiseMaximiseAndRestoreKeepTheNormalRectangle)
{
    HWND w = makeTopLevel(40, 30, 300, 200);
    SWP swp;
    RECTL desktop;
    WinQueryWindowRect(HWND_DESKTOP, &desktop);

    struct Step {
        const char* name;
        ULONG fl;
        ULONG state;             // SWP_MINIMIZE / SWP_MAXIMIZE reported, or 0
        std::vector<LONG> rect;  // x, y, cx, cy reported
    };
    const std::vector<LONG> normal{40, 30, 300, 200};
    // Taken from the desktop's own rectangle, so the expectation holds for whatever screen size
    // the layer reports.
    const std::vector<LONG> full{0, 0, desktop.xRight, desktop.yTop};
    // The order of the rows matters: each starts from the state the row before it left. A
    // minimised window reports the rectangle it had until then, so the second row still expects
    // the full screen while the fourth expects 40, 30, 300, 200.
    const std::vector<Step> steps = {
        {"maximise", SWP_MAXIMIZE, SWP_MAXIMIZE, full},
        {"minimise from maximised", SWP_MINIMIZE, SWP_MINIMIZE, full},
        {"restore from minimised", SWP_RESTORE, 0, normal},
        {"minimise", SWP_MINIMIZE, SWP_MINIMIZE, normal},
        {"maximise from minimised", SWP_MAXIMIZE, SWP_MAXIMIZE, full},
        {"restore with hide", SWP_RESTORE | SWP_HIDE, 0, normal},
    };
    for (const Step& s : steps) {
        WinSetWindowPos(w, NULLHANDLE, 0, 0, 0, 0, s.fl);
        WinQueryWindowPos(w, &swp);
        // Both state bits are masked out together, so a step also fails if the previous state's
        // bit lingers beside the new one.
        EXPECT_EQ(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE), s.state) << s.name;
        EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), s.rect) << s.name;
    }
    // The last step combined restoring with SWP_HIDE: the state and rectangle are normal again,
    // yet the window stays off the screen.
    EXPECT_FALSE(WinIsWindowVisible(w));
}

// A control can be parked under the object window and brought back. It keeps its handle, id and
// size, while its visibility and whether the frame finds it by id follow its current parent.
TEST_F(LayerTest, ReparentingToTheObjectWindowAndBack)
{
    HWND frame = makeTopLevel(10, 10, 200, 200);
    HWND control = makeChild(frame, 0x8003, 0, 180, 200, 20);
    EXPECT_TRUE(WinIsWindowVisible(control));
    EXPECT_FALSE(WinSetParent(NULLHANDLE, HWND_OBJECT, FALSE)) << "a null handle does nothing";
    EXPECT_TRUE(WinSetParent(control, HWND_OBJECT, FALSE));
    EXPECT_EQ(WinWindowFromID(frame, 0x8003), NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(control)) << "the object window is never shown";
    EXPECT_TRUE(WinIsWindow(layer.hab, control)) << "and the control lives on there";
    EXPECT_TRUE(WinSetParent(control, frame, TRUE));
    EXPECT_EQ(WinWindowFromID(frame, 0x8003), control);
    EXPECT_TRUE(WinIsWindowVisible(control));
    RECTL r;
    WinQueryWindowRect(control, &r);
    EXPECT_EQ(r.xRight, 200);
}

TEST_F(LayerTest, FontTextsRoundTripAndReachTheWindow)
{
    HWND w = makeTopLevel(10, 10, 200, 200);
    HWND child = makeChild(w, 1, 0, 0, 50, 50);
    char buffer[64];
    // Starts at a value other than the expected 0, so the check below proves that the call wrote
    // it.
    ULONG found = 1;
    EXPECT_EQ(
        WinQueryPresParam(w, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, QPF_NOINHERIT), 0u)
        << "a window with no font of its own reports none";
    EXPECT_EQ(found, 0u);

    // Each font replaces the one before on the same window. The last of the list is still set when
    // the child is queried after the loop, so that check depends on which font ends the list.
    for (const char* font : {"10.Helv", "24.Tms Rmn Bold Italic", "8.Courier",
                             "11.DejaVu Sans Bold", "9.System Proportional"}) {
        SCOPED_TRACE(font);
        recorder().log.clear();
        ASSERT_TRUE(WinSetPresParam(w, PP_FONTNAMESIZE, ULONG(strlen(font) + 1), (PVOID)font));
        ULONG n =
            WinQueryPresParam(w, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, QPF_NOINHERIT);
        // The string is built from the returned length, so the comparison also fails if that
        // length counts the terminator, although the length passed in when setting does.
        EXPECT_EQ(std::string(buffer, n), font);
        EXPECT_EQ(found, PP_FONTNAMESIZE);
        bool told = false;
        for (const Received& r : recorder().log)
            told |=
                r.hwnd == w && r.msg == WM_PRESPARAMCHANGED && LONGFROMMP(r.mp1) == PP_FONTNAMESIZE;
        EXPECT_TRUE(told) << "WM_PRESPARAMCHANGED with the parameter's id";
    }
    // The child never had a font set, so the text can only be inherited. The found id may be left
    // out by passing a null pointer.
    EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, nullptr, sizeof buffer, buffer, 0),
              strlen("9.System Proportional"))
        << "without QPF_NOINHERIT the owner's font is found";
}

// A font text is a size, a dot, a face and optional style words. The style words are taken off the
// end in either order: "11.DejaVu Sans Bold" gives 11, "DejaVu Sans" and bold. Known faces map to
// a kind and others stay Named. A missing dot, face or size, a size that is no number, and a size
// of 0 are all refused.
TEST(FontTexts, ParsedIntoSizeFaceAndStyle)
{
    using pmcore::FontFamilyKind;
    struct Case {
        const char* text;
        bool valid;
        int points;
        const char* face;
        FontFamilyKind kind;
        bool bold, italic;
    };
    const std::vector<Case> cases = {
        {"10.Helv", true, 10, "Helv", FontFamilyKind::Sans, false, false},
        {"24.Tms Rmn Bold Italic", true, 24, "Tms Rmn", FontFamilyKind::Serif, true, true},
        {"12.Tms Rmn Italic Bold", true, 12, "Tms Rmn", FontFamilyKind::Serif, true, true},
        {"8.Courier Bold", true, 8, "Courier", FontFamilyKind::Mono, true, false},
        {"10.System Proportional", true, 10, "System Proportional", FontFamilyKind::Sans, false,
         false},
        {"11.DejaVu Sans Bold", true, 11, "DejaVu Sans", FontFamilyKind::Named, true, false},
        {"Helv", false, 0, "", FontFamilyKind::Sans, false, false},
        {"10.", false, 0, "", FontFamilyKind::Sans, false, false},
        {".Helv", false, 0, "", FontFamilyKind::Sans, false, false},
        {"x1.Helv", false, 0, "", FontFamilyKind::Sans, false, false},
        {"0.Helv", false, 0, "", FontFamilyKind::Sans, false, false},
    };
    for (const Case& c : cases) {
        auto spec = pmcore::parseFontText(c.text);
        ASSERT_EQ(spec.has_value(), c.valid) << c.text;
        // The other fields of a refused row are only fillers, and there is no parsed result to
        // compare them with.
        if (!spec)
            continue;
        EXPECT_EQ(spec->points, c.points) << c.text;
        EXPECT_EQ(spec->face, c.face) << c.text;
        EXPECT_EQ(spec->kind, c.kind) << c.text;
        EXPECT_EQ(spec->bold, c.bold) << c.text;
        EXPECT_EQ(spec->italic, c.italic) << c.text;
    }
}

TEST_F(LayerTest, TextIsMeasuredInTheWindowsFont)
{
    HWND w = makeTopLevel(10, 10, 400, 200);
    // Sets the font before taking the presentation space, then measures. With DT_QUERYEXTENT the
    // rectangle goes in as the space available and comes back as the extent of the text, with
    // nothing drawn.
    auto extentIn = [&](const char* font) {
        WinSetPresParam(w, PP_FONTNAMESIZE, ULONG(strlen(font)), (PVOID)font);
        HPS ps = WinGetPS(w);
        RECTL r{0, 0, 400, 200};
        WinDrawText(ps, -1, "Calendar", &r, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);
        WinReleasePS(ps);
        return r;
    };
    RECTL small = extentIn("8.Helv");
    RECTL large = extentIn("24.Helv");
    RECTL mono = extentIn("24.Courier");
    // The sizes differ by a factor of three (24 to 8 points), but glyph sizes are rounded, so only
    // more than double is required.
    EXPECT_GT(large.xRight, 2 * small.xRight);
    EXPECT_GT(large.yTop - large.yBottom, 2 * (small.yTop - small.yBottom));
    EXPECT_NE(mono.xRight, large.xRight) << "Courier maps to another face than Helv";
}

TEST_F(LayerTest, VirtualClockDrivesTheDateAndTime)
{
    pmtest::setClock(2024, 2, 29, 23, 59, 30);
    DATETIME dt{};
    ASSERT_EQ(DosGetDateTime(&dt), 0u);
    EXPECT_EQ((std::vector<int>{dt.year, dt.month, dt.day, dt.hours, dt.minutes, dt.seconds}),
              (std::vector<int>{2024, 2, 29, 23, 59, 30}));
    // 45 seconds after 23:59:30 is 00:00:15 of the next day. As 2024 is a leap year, the day after
    // 29 February is 1 March, so one step carries through minute, hour, day and month.
    pmtest::advance(45000);
    DosGetDateTime(&dt);
    EXPECT_EQ((std::vector<int>{dt.year, dt.month, dt.day, dt.hours, dt.minutes, dt.seconds}),
              (std::vector<int>{2024, 3, 1, 0, 0, 15}));
    // Weekdays count from Sunday as 0. The clock was set without one, so it has to be worked out
    // from the date.
    EXPECT_EQ(dt.weekday, 5) << "1 March 2024 is a Friday";
}

TEST_F(LayerTest, BeepsAndAlarmsAreRecorded)
{
    DosBeep(300, 300);
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    // Exactly one beep although an alarm was raised too: alarms are kept in a list of their own.
    ASSERT_EQ(pmtest::beeps().size(), 1u);
    EXPECT_EQ(pmtest::beeps()[0].frequency, 300u);
    EXPECT_EQ(pmtest::beeps()[0].duration, 300u);
    EXPECT_EQ(pmtest::alarms(), std::vector<ULONG>{WA_NOTE});
    SWP desk;
    WinQueryWindowPos(HWND_DESKTOP, &desk);
    EXPECT_GT(desk.cx, 0);
    EXPECT_EQ(desk.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_EQ(desk.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
}

namespace {
int startupRuns = 0;
void countStart()
{
    ++startupRuns;
}
// Constructing this object at namespace scope registers the function before any test runs, and it
// stays registered for the whole process.
pmcore::StartupHook countingHook(&countStart);
}  // namespace

TEST(StartupHooks, RunAtEveryStartOfTheLayer)
{
    // Other tests in this program may have started the layer already, so the counts are compared
    // with this value and not with zero.
    int before = startupRuns;
    pmtest::start();
    EXPECT_EQ(startupRuns, before + 1);
    pmtest::stop();
    pmtest::start();
    EXPECT_EQ(startupRuns, before + 2) << "a second start in the same process runs them again";
    pmtest::stop();
}

// Activation passes from a destroyed window to its owner first. When the active window is merely
// hidden and has no such owner to turn to, another visible window gets it.
TEST_F(LayerTest, WhenTheActiveWindowGoesItsOwnersWindowIsActivated)
{
    HWND main = makeTopLevel(10, 10, 200, 200);
    HWND other = makeTopLevel(300, 10, 100, 100);
    // The box is a child of the desktop but owned by main; it is the owner, not the parent, that
    // decides who is activated after it.
    HWND box = WinCreateWindow(HWND_DESKTOP, RecordingClass, "box", WS_VISIBLE, 50, 50, 80, 40,
                               main, HWND_TOP, 3, nullptr, nullptr);
    // Activating the other window and then the box leaves the other directly beneath the box and
    // main at the bottom, so a choice by stacking order alone would pick the wrong window.
    WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
    WinSetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
    WinDestroyWindow(box);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main) << "the owner's window, not the topmost";

    WinShowWindow(main, FALSE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other) << "hiding hands activation on";
}
