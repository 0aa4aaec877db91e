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

// The sample as the options dialogs hold it: a frame static, id 207, in a dialog template, its
// outline in a foreground colour of its own.
constexpr ULONG SampleDialogId = 9207;
constexpr LONG FrameColour = CLR_DARKBLUE;

MRESULT sampleDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG) {
        HWND sample = WinWindowFromID(hwnd, SampleCalendarId);
        controlProc = WinSubclassWindow(sample, recordingProc);
        attachSampleCalendar(sample);
        return MRFROMLONG(FALSE);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class SampleCalendarTest : public MonthViewTest {
protected:
    void SetUp() override
    {
        MonthViewTest::SetUp();
        passedOn.clear();
        DlgTemplate dialog;
        dialog.id = SampleDialogId;
        dialog.title = "Sample";
        dialog.frameFlags = FCF_TITLEBAR | FCF_DLGBORDER;
        dialog.style = WS_VISIBLE;
        dialog.cx = 200;
        dialog.cy = 160;
        DlgControlTemplate frame;
        frame.className = WC_STATIC;
        frame.id = SampleCalendarId;
        frame.style = WS_VISIBLE | SS_FGNDFRAME;
        frame.x = 10;
        frame.y = 10;
        frame.cx = 180;
        frame.cy = 140;
        frame.presParams = {{PP_FOREGROUNDCOLORINDEX, "", FrameColour}};
        dialog.controls.push_back(frame);
        registerDialogTemplate(dialog);
        dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, sampleDialogProc, NULLHANDLE,
                             SampleDialogId, nullptr);
        ASSERT_NE(dialog_, NULLHANDLE);
        sample_ = WinWindowFromID(dialog_, SampleCalendarId);
        ASSERT_NE(sample_, NULLHANDLE);
        ASSERT_NE(controlProc, nullptr);
        RECTL r;
        WinQueryWindowRect(sample_, &r);
        sampleWidth_ = r.xRight;
        sampleHeight_ = r.yTop;
        pmtest::runUntilIdle();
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

    HWND dialog_ = NULLHANDLE;
    HWND sample_ = NULLHANDLE;
    LONG sampleWidth_ = 0;
    LONG sampleHeight_ = 0;
};

TEST_F(SampleCalendarTest, PaintLeavesTheCalendarGeometryAlone)
{
    show(2024, 3);
    const ViewState before = viewState;
    viewState.dates.displayedMonth = 4;  // the sample shows April, the window's last paint March
    repaintSample();
    EXPECT_EQ(viewState.layout.gridRect.top, before.layout.gridRect.top);
    EXPECT_EQ(viewState.layout.gridRect.right, Width);
    EXPECT_EQ(viewState.layout.gridWidth, before.layout.gridWidth);
    EXPECT_EQ(viewState.layout.gridHeight, before.layout.gridHeight);
    EXPECT_EQ(viewState.layout.titleBottom, before.layout.titleBottom);
    EXPECT_EQ(viewState.layout.titleHeight, before.layout.titleHeight);
    EXPECT_EQ(viewState.layout.quickBox.left, before.layout.quickBox.left);
    EXPECT_EQ(viewState.layout.quickBox.top, before.layout.quickBox.top);
    EXPECT_EQ(viewState.layout.firstDayOffset, -5);        // March 2024, not April (-1)
    EXPECT_EQ(viewState.layout.daysInDisplayedMonth, 31);  // not April's 30
}

TEST_F(SampleCalendarTest, ShowsTheCurrentSettingsUnderTheControlFrame)
{
    addEvent(2024, 3, 12);
    viewState.dates.displayedYear = 2024;
    viewState.dates.displayedMonth = 3;
    repaintSample();
    Picture p = samplePicture();
    ASSERT_EQ(p.width, sampleWidth_);
    ASSERT_EQ(p.height, sampleHeight_);
    const RECTL whole = {0, 0, sampleWidth_, sampleHeight_};
    const RECTL inner = {2, 2, sampleWidth_ - 2, sampleHeight_ - 2};
    EXPECT_GT(p.count(inner, rgb(settings.Clr_Middle)), sampleWidth_ * sampleHeight_ / 2);
    int yellow = p.count(whole, rgb(CLR_YELLOW));
    EXPECT_GT(yellow, 100) << "the day with an event";
    // The control's own painting came after the picture: its frame is on the edge.
    ULONG edge = p.at(0, sampleHeight_ / 2);
    EXPECT_EQ(edge, rgb(FrameColour));
    EXPECT_EQ(p.at(sampleWidth_ - 1, sampleHeight_ / 2), edge);
    EXPECT_EQ(p.at(sampleWidth_ / 2, 0), edge);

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
