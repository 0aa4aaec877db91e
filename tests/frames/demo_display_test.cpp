// pmdemo on a real X server with openbox: its frames' X windows are exactly their rectangles and
// carry their titles; a screenshot has the title bar, action bar and client colours where they
// belong; the action bar opens from the keyboard, its About item brings up a message box that
// Enter answers, a title bar double-click maximises and restores exactly, and Exit ends the
// program with status 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/seam/xdisplay.h"

namespace {

constexpr int ScreenCx = 1024, ScreenCy = 768;
constexpr const char* MainTitle = "Layer Demo";
constexpr const char* SecondTitle = "Second Frame";
constexpr const char* BoxCaption = "About the demo";

// The look's colours and measures (the frame code's, seen from outside).
constexpr unsigned DarkBlue = 0x000080, DarkGray = 0x808080, PaleGray = 0xcccccc;
constexpr unsigned Cyan = 0x00ffff, Yellow = 0xffff00, Green = 0x00ff00, Black = 0x000000;
constexpr int Border = 4, TitleHeight = 20, MenuHeight = 20;

struct XRect {
    int x = 0, y = 0, cx = 0, cy = 0;
};

std::string demoPath()
{
    if (const char* p = std::getenv("NUDGELET_PMDEMO"))
        return p;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "pmdemo";
    self[n] = '\0';
    std::string dir(self);
    dir.erase(dir.rfind('/'));  // build/<preset>/tests
    return dir + "/../platform/pmdemo";
}

class DemoDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!pmtest::XDisplay::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        if (access(demoPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "pmdemo is not built at " << demoPath();
        ASSERT_TRUE(display.start(ScreenCx, ScreenCy)) << "Xvfb did not start";
        demo = display.run({demoPath()}, {"QT_QPA_PLATFORM=xcb"});
        ASSERT_GT(demo, 0);
    }
    void TearDown() override
    {
        if (demo > 0 && display.wait(demo, 0) == -1) {
            kill(demo, SIGKILL);
            display.wait(demo, 2000);
        }
    }

    bool find(const char* title, XRect* r, int timeoutMs = 15000)
    {
        return display.findWindow(title, timeoutMs, &r->x, &r->y, &r->cx, &r->cy);
    }
    void xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        pid_t p = display.run(args);
        ASSERT_GT(p, 0);
        EXPECT_EQ(display.wait(p, 5000), 0) << args[1];
        usleep(400 * 1000);  // let the demo's loop take the input and paint
    }
    void clickAt(int x, int y, int repeat = 1)
    {
        xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                 std::to_string(repeat), "--delay", "60", "1"});
    }
    // The pixel at (x, y) in X coordinates (rows from the top).
    static unsigned at(const pmtest::Screenshot& s, int x, int y)
    {
        return s.pixels[size_t(y) * size_t(s.width) + size_t(x)];
    }
    static bool anyPixel(const pmtest::Screenshot& s, int x0, int y0, int x1, int y1, unsigned rgb)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(s, x, y) == rgb)
                    return true;
        return false;
    }

    pmtest::XDisplay display;
    pid_t demo = -1;
};

}  // namespace

TEST_F(DemoDisplay, FramesLookRightAndMenusMessageBoxAndMaximiseWork)
{
    // Placement: the main frame at (0.3, 0.25) of the desktop with 0.6 of its size, the second
    // at 0.02 with 0.25; X counts y from the top.
    XRect main, second;
    ASSERT_TRUE(find(MainTitle, &main)) << "the X title is the frame's title";
    ASSERT_TRUE(find(SecondTitle, &second));
    const XRect mainExpected{int(ScreenCx * 0.3), ScreenCy - int(ScreenCy * 0.25) - int(ScreenCy * 0.6),
                             int(ScreenCx * 0.6), int(ScreenCy * 0.6)};
    EXPECT_EQ(main.x, mainExpected.x);
    EXPECT_EQ(main.y, mainExpected.y);
    EXPECT_EQ(main.cx, mainExpected.cx) << "the X window is exactly the frame";
    EXPECT_EQ(main.cy, mainExpected.cy);
    EXPECT_EQ(second.cx, int(ScreenCx * 0.25));
    EXPECT_EQ(second.cy, int(ScreenCy * 0.25));

    // A click on the main title bar makes it the active frame.
    clickAt(main.x + main.cx / 2 - 120, main.y + Border + TitleHeight / 2);
    pmtest::Screenshot s = display.screenshot();
    ASSERT_TRUE(s.valid());
    int titleY = main.y + Border + 4, menuY = main.y + Border + TitleHeight + MenuHeight / 2;
    int clientTop = main.y + Border + TitleHeight + MenuHeight;
    EXPECT_EQ(at(s, main.x + Border + TitleHeight + 6, titleY), DarkBlue) << "active title bar";
    EXPECT_EQ(at(s, second.x + Border + 6, second.y + Border + 4), DarkGray) << "inactive title bar";
    EXPECT_EQ(at(s, main.x + main.cx - 40, menuY), PaleGray) << "action bar";
    EXPECT_TRUE(anyPixel(s, main.x + Border + 4, menuY - 6, main.x + Border + 40, menuY + 6, Black))
        << "the action bar's first item has text";
    EXPECT_EQ(at(s, main.x + main.cx / 2, clientTop + 20), Cyan) << "client";
    EXPECT_EQ(at(s, main.x + main.cx / 2, main.y + main.cy - Border - 10), Yellow) << "client's band";
    EXPECT_EQ(at(s, main.x + 2, main.y + main.cy / 2), PaleGray) << "sizing border";
    EXPECT_EQ(at(s, second.x + second.cx / 2, second.y + second.cy - 30), Green) << "second client";
    EXPECT_TRUE(anyPixel(s, main.x + Border, main.y + Border, main.x + Border + TitleHeight,
                         main.y + Border + TitleHeight, Black))
        << "system menu box";
    EXPECT_TRUE(anyPixel(s, main.x + main.cx - Border - 2 * TitleHeight, main.y + Border,
                         main.x + main.cx - Border, main.y + Border + TitleHeight, Black))
        << "min/max buttons";

    // Alt+F opens the File pull-down with its first item selected.
    xdotool({"key", "alt+f"});
    s = display.screenshot();
    EXPECT_EQ(at(s, main.x + Border + 80, clientTop + 10), DarkBlue) << "New, selected, under File";

    // Its About item shows the message box, titled with its caption, over the frame.
    xdotool({"key", "a"});
    XRect box;
    ASSERT_TRUE(find(BoxCaption, &box, 5000)) << "the message box's X title is its caption";
    EXPECT_GT(box.cx, 200);
    s = display.screenshot();
    EXPECT_EQ(at(s, box.x + 10, box.y + 6), DarkBlue) << "the box is the active window";
    EXPECT_EQ(at(s, main.x + Border + TitleHeight + 6, titleY), DarkGray) << "its owner is not";
    xdotool({"key", "Return"});
    EXPECT_FALSE(find(BoxCaption, &box, 300)) << "Enter pressed OK";

    // A double-click on the title bar maximises to exactly the screen, another restores.
    clickAt(main.x + main.cx / 2 - 120, main.y + Border + TitleHeight / 2, 2);
    XRect maxed;
    ASSERT_TRUE(find(MainTitle, &maxed));
    EXPECT_EQ(maxed.x, 0);
    EXPECT_EQ(maxed.y, 0);
    EXPECT_EQ(maxed.cx, ScreenCx);
    EXPECT_EQ(maxed.cy, ScreenCy);
    clickAt(ScreenCx / 2 - 120, Border + TitleHeight / 2, 2);
    XRect restored;
    ASSERT_TRUE(find(MainTitle, &restored));
    EXPECT_EQ(restored.x, main.x);
    EXPECT_EQ(restored.y, main.y);
    EXPECT_EQ(restored.cx, main.cx);
    EXPECT_EQ(restored.cy, main.cy);

    // Exit from the keyboard ends the program's loop.
    xdotool({"key", "alt+f"});
    xdotool({"key", "e"});
    EXPECT_EQ(display.wait(demo, 10000), 0) << "pmdemo ends with status 0";
    demo = -1;
}
