// What a frame looks like: its title bar, action bar, sizing border and client are painted
// where they lie, in the colours of the look.
#include "fixture.h"

using namespace frtest;

namespace {

ULONG rgb(LONG index) { return ULONG(colourIndexToRGB(index)); }

// A pixel of the frame at a point given in desktop coordinates.
ULONG framePixel(HWND frame, LONG x, LONG y)
{
    RECTL r = desktopRect(frame);
    LONG w = 0, h = 0;
    std::vector<ULONG> img = pmtest::grab(frame, &w, &h);
    LONG fx = x - r.xLeft, fy = y - r.yBottom;
    if (fx < 0 || fy < 0 || fx >= w || fy >= h)
        return 0xdeadbeef;
    return img[size_t((h - 1 - fy) * w + fx)];
}

}  // namespace

TEST_F(FramesTest, CalendarFrameShowsTitleBarActionBarBorderAndClientInTheirColours)
{
    Frame f = makeFrame(CalendarFlags, "Nudgelet", 100, 100, 400, 300);
    RECTL title = desktopRect(WinWindowFromID(f.frame, FID_TITLEBAR));
    RECTL menu = desktopRect(WinWindowFromID(f.frame, FID_MENU));
    RECTL client = desktopRect(f.client);
    LONG midX = (client.xLeft + client.xRight) / 2;

    EXPECT_EQ(framePixel(f.frame, title.xLeft + 3, title.yBottom + 3), rgb(CLR_DARKBLUE))
        << "active title bar " << str(title);
    EXPECT_EQ(framePixel(f.frame, menu.xRight - 3, menu.yBottom + 5), rgb(CLR_PALEGRAY))
        << "action bar " << str(menu);
    EXPECT_EQ(framePixel(f.frame, midX, (client.yBottom + client.yTop) / 2), rgb(ClientColour))
        << "client " << str(client);
    EXPECT_EQ(framePixel(f.frame, 102, 200), rgb(CLR_PALEGRAY)) << "sizing border";
}
