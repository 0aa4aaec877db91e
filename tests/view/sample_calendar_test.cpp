// The sample calendar: a frame static control that shows the month view under its frame and
// leaves the calendar window's geometry alone.
#include "month_view_fixture.h"

#include "model/event.h"
#include "view/sample_calendar.h"

#include <vector>

namespace viewtest {
namespace {

// Stands in front of the control's own procedure before the sample is attached, so that the
// test sees what SampleCalendar passes on.
std::vector<ULONG> passedOn;
PFNWP controlProc = nullptr;
MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    passedOn.push_back(msg);
    if (msg == WM_USER + 7)
        return MRFROMLONG(LONGFROMMP(mp1) + LONGFROMMP(mp2));
    return controlProc(hwnd, msg, mp1, mp2);
}

// A frame control as the options dialogs have one: its own paint draws only the outline, in
// its foreground colour, and validates the control.
constexpr LONG FrameColour = CLR_DARKBLUE;
MRESULT frameControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL update, r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
        WinQueryWindowRect(hwnd, &r);
        POINTL corner = {0, 0};
        GpiSetColor(hps, FrameColour);
        GpiMove(hps, &corner);
        corner = {r.xRight - 1, r.yTop - 1};
        GpiBox(hps, DRO_OUTLINE, &corner, 0, 0);
        WinEndPaint(hps);
        return MRFROMLONG(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT hostProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL update;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
        WinFillRect(hps, &update, CLR_WHITE);
        WinEndPaint(hps);
        return MRFROMLONG(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class SampleCalendarTest : public MonthViewTest {
protected:
    static constexpr LONG SampleX = 20, SampleY = 30, SampleWidth = 350, SampleHeight = 260;

    void SetUp() override
    {
        MonthViewTest::SetUp();
        passedOn.clear();
        ASSERT_TRUE(WinRegisterClass(session_.layer.hab, "SampleHost", hostProc, 0, 0));
        host_ = WinCreateWindow(HWND_DESKTOP, "SampleHost", "", WS_VISIBLE, 720, 10, 400, 320,
                                NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
        ASSERT_TRUE(WinRegisterClass(session_.layer.hab, "FrameControl", frameControlProc, 0, 0));
        sample_ = WinCreateWindow(host_, "FrameControl", "", WS_VISIBLE | SS_FGNDFRAME, SampleX,
                                  SampleY, SampleWidth, SampleHeight, host_, HWND_TOP,
                                  SampleCalendarId, nullptr, nullptr);
        ASSERT_NE(sample_, NULLHANDLE);
        controlProc = WinSubclassWindow(sample_, recordingProc);
        ASSERT_NE(controlProc, nullptr);
        ASSERT_TRUE(attachSampleCalendar(sample_));
    }

    Picture samplePicture() const
    {
        Picture p;
        p.rows = pmtest::grab(sample_, &p.width, &p.height);
        return p;
    }

    void repaintSample()
    {
        WinInvalidateRect(sample_, nullptr, FALSE);
        pmtest::runUntilIdle();
    }

    HWND host_ = NULLHANDLE;
    HWND sample_ = NULLHANDLE;
};

TEST_F(SampleCalendarTest, PaintLeavesTheCalendarGeometryAlone)
{
    show(2024, 3);
    const ViewState before = viewState;
    viewState.displayedMonth = 4;  // the sample shows April, the window's last paint March
    repaintSample();
    EXPECT_EQ(viewState.gridRect.top, before.gridRect.top);
    EXPECT_EQ(viewState.gridRect.right, Width);
    EXPECT_EQ(viewState.gridWidth, before.gridWidth);
    EXPECT_EQ(viewState.gridHeight, before.gridHeight);
    EXPECT_EQ(viewState.titleBottom, before.titleBottom);
    EXPECT_EQ(viewState.titleHeight, before.titleHeight);
    EXPECT_EQ(viewState.quickBox.left, before.quickBox.left);
    EXPECT_EQ(viewState.quickBox.top, before.quickBox.top);
    EXPECT_EQ(viewState.firstDayOffset, -5);         // March 2024, not April (-1)
    EXPECT_EQ(viewState.daysInDisplayedMonth, 31);   // not April's 30
}

TEST_F(SampleCalendarTest, ShowsTheCurrentSettingsUnderTheControlFrame)
{
    addEvent(2024, 3, 12);
    viewState.displayedYear = 2024;
    viewState.displayedMonth = 3;
    repaintSample();
    Picture p = samplePicture();
    ASSERT_EQ(p.width, SampleWidth);
    ASSERT_EQ(p.height, SampleHeight);
    const RECTL whole = {0, 0, SampleWidth, SampleHeight};
    const RECTL inner = {2, 2, SampleWidth - 2, SampleHeight - 2};
    EXPECT_GT(p.count(inner, rgb(settings.Clr_Middle)), SampleWidth * SampleHeight / 2);
    int yellow = p.count(whole, rgb(CLR_YELLOW));
    EXPECT_GT(yellow, 100) << "the day with an event";
    // The control's own painting came after the picture: its frame is on the edge.
    ULONG edge = p.at(0, SampleHeight / 2);
    EXPECT_EQ(edge, rgb(FrameColour));
    EXPECT_EQ(p.at(SampleWidth - 1, SampleHeight / 2), edge);
    EXPECT_EQ(p.at(SampleWidth / 2, 0), edge);

    // A change of a setting shows at the next paint of the control: the sample is live.
    settings.Clr_Highlight = CLR_GREEN;
    repaintSample();
    Picture changed = samplePicture();
    EXPECT_EQ(changed.count(whole, rgb(CLR_YELLOW)), 0);
    EXPECT_EQ(changed.count(whole, rgb(CLR_GREEN)), yellow);
}

TEST_F(SampleCalendarTest, EveryMessageReachesTheControl)
{
    repaintSample();
    ASSERT_FALSE(passedOn.empty());
    EXPECT_EQ(passedOn.back(), WM_PAINT) << "the paint goes on to the control after the picture";
    MRESULT result = WinSendMsg(sample_, WM_USER + 7, MPFROMLONG(40), MPFROMLONG(2));
    EXPECT_EQ(LONGFROMMR(result), 42u);
    EXPECT_EQ(passedOn.back(), WM_USER + 7);
    WinDestroyWindow(sample_);
    EXPECT_EQ(passedOn.back(), WM_DESTROY);
    sample_ = NULLHANDLE;
}

}  // namespace
}  // namespace viewtest
