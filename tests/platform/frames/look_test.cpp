// What a frame looks like: its title bar, action bar, sizing border and client are painted
// where they lie, in the colours of the look.
#include "fixture.h"

using namespace frtest;

namespace {

ULONG rgb(LONG index)
{
    return ULONG(colourIndexToRGB(index));
}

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

TEST_F(FramesTest, IconsRegisterFromImageBytes)
{
    // A 2 by 1 PNG: a red pixel, then a blue one.
    const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b,
        0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8,
        0xcf, 0xc0, 0xc0, 0xc0, 0xf0, 0x1f, 0x00, 0x07, 0x00, 0x01, 0xff, 0x76, 0xd5, 0xa7, 0x60,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    constexpr ULONG IconId = 77;
    ASSERT_TRUE(registerIconImage(IconId, png, sizeof png));
    const IconTemplate* icon = findIconTemplate(IconId);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 2);
    EXPECT_EQ(icon->height, 1);
    EXPECT_EQ(icon->pixels, (std::vector<ULONG>{0xffff0000u, 0xff0000ffu}));
    const char notAnImage[] = "not an image";
    EXPECT_FALSE(registerIconImage(IconId + 1, notAnImage, sizeof notAnImage));
    EXPECT_EQ(findIconTemplate(IconId + 1), nullptr);
}

// The frame leaves what lies under its client and controls to them: hidden, they uncover the
// frame's face, as a client never shown would.
TEST_F(FramesTest, AClientOrActionBarHiddenUncoversTheFramesFace)
{
    Frame f = makeFrame(CalendarFlags, "Nudgelet", 100, 100, 400, 300);
    HWND menu = WinWindowFromID(f.frame, FID_MENU);
    RECTL client = desktopRect(f.client);
    RECTL bar = desktopRect(menu);
    ASSERT_EQ(framePixel(f.frame, client.xLeft + 20, client.yBottom + 20), rgb(ClientColour));
    WinShowWindow(f.client, FALSE);
    WinShowWindow(menu, FALSE);
    pmtest::runUntilIdle();
    EXPECT_EQ(framePixel(f.frame, client.xLeft + 20, client.yBottom + 20), rgb(CLR_PALEGRAY));
    EXPECT_EQ(framePixel(f.frame, client.xRight - 20, client.yTop - 20), rgb(CLR_PALEGRAY));
    EXPECT_EQ(framePixel(f.frame, bar.xLeft + 30, bar.yBottom + 4), rgb(CLR_PALEGRAY));
    WinShowWindow(f.client, TRUE);
    pmtest::runUntilIdle();
    EXPECT_EQ(framePixel(f.frame, client.xLeft + 20, client.yBottom + 20), rgb(ClientColour));
}
