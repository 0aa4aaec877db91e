// pmdemo on a real X server, with openbox and with no window manager: its frames' X windows are
// exactly their rectangles and carry their titles; a screenshot has the title bar, action bar and
// client colours where they belong; the action bar opens from the keyboard, its About item brings
// up a message box that Enter answers, button 3 brings up the pop-up menu, a title bar double-click
// maximises and restores exactly, and Exit ends the program with status 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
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

// Starts the display with no window manager: the helper starts openbox when it finds it on the
// PATH, so it gets a PATH that holds only the X tools it runs.
bool startBare(pmtest::XDisplay& display)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("frames-bare-x-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* tool : {"Xvfb", "xdotool", "import", "xwd", "xprop"})
        for (const char* bin : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
            if (fs::exists(std::string(bin) + tool) && !fs::exists(dir / tool)) {
                std::error_code ec;
                fs::create_symlink(std::string(bin) + tool, dir / tool, ec);
            }
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.c_str(), 1);
    bool started = display.start(ScreenCx, ScreenCy);
    setenv("PATH", saved.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dir, ec);  // the server runs; the tools are found on the real PATH again
    return started;
}

class DemoDisplay : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!pmtest::XDisplay::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        if (access(demoPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "pmdemo is not built at " << demoPath();
        bool withWindowManager = GetParam();
        ASSERT_TRUE(withWindowManager ? display.start(ScreenCx, ScreenCy) : startBare(display))
            << "Xvfb did not start";
        if (!withWindowManager) {
            ASSERT_FALSE(display.hasWindowManager());
        }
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
        usleep(200 * 1000);  // let the demo's loop take the input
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
    // Screenshots until the pixel at (x, y) is rgb or timeoutMs has passed; the last pixel seen.
    unsigned waitPixel(int x, int y, unsigned rgb, int timeoutMs = 4000)
    {
        unsigned seen = 0xdeadbeef;
        for (int waited = 0;; waited += 100) {
            pmtest::Screenshot shot = display.screenshot();
            if (shot.valid())
                seen = at(shot, x, y);
            if (seen == rgb || waited >= timeoutMs)
                return seen;
            usleep(100 * 1000);
        }
    }
    // Looks for the window until it has the geometry (or timeoutMs has passed); what was seen.
    XRect waitGeometry(const char* title, const XRect& want, int timeoutMs = 4000)
    {
        XRect seen;
        for (int waited = 0;; waited += 100) {
            find(title, &seen, 1000);
            if ((seen.x == want.x && seen.y == want.y && seen.cx == want.cx &&
                 seen.cy == want.cy) ||
                waited >= timeoutMs)
                return seen;
            usleep(100 * 1000);
        }
    }
    bool waitGone(const char* title, int timeoutMs = 4000)
    {
        XRect r;
        for (int waited = 0; waited < timeoutMs; waited += 100)
            if (!find(title, &r, 50))
                return true;
        return false;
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

TEST_P(DemoDisplay, FramesMenusMessageBoxAndMaximiseWork)
{
    // Placement: the main frame at (0.3, 0.25) of the desktop with 0.6 of its size, the second
    // at 0.02 with 0.25; X counts y from the top.
    XRect main, second;
    ASSERT_TRUE(find(MainTitle, &main)) << "the X title is the frame's title";
    ASSERT_TRUE(find(SecondTitle, &second));
    const XRect mainExpected{int(ScreenCx * 0.3),
                             ScreenCy - int(ScreenCy * 0.25) - int(ScreenCy * 0.6),
                             int(ScreenCx * 0.6), int(ScreenCy * 0.6)};
    EXPECT_EQ(main.x, mainExpected.x);
    EXPECT_EQ(main.y, mainExpected.y);
    EXPECT_EQ(main.cx, mainExpected.cx) << "the X window is exactly the frame";
    EXPECT_EQ(main.cy, mainExpected.cy);
    EXPECT_EQ(second.cx, int(ScreenCx * 0.25));
    EXPECT_EQ(second.cy, int(ScreenCy * 0.25));

    // A click on the main title bar makes it the active frame.
    clickAt(main.x + main.cx / 2 - 120, main.y + Border + TitleHeight / 2);
    int titleY = main.y + Border + 4, menuY = main.y + Border + TitleHeight + MenuHeight / 2;
    int clientTop = main.y + Border + TitleHeight + MenuHeight;
    EXPECT_EQ(waitPixel(main.x + Border + TitleHeight + 6, titleY, DarkBlue), DarkBlue)
        << "active title bar";
    EXPECT_EQ(waitPixel(main.x + main.cx / 2, clientTop + 20, Cyan), Cyan) << "client painted";
    pmtest::Screenshot s = display.screenshot();
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(at(s, second.x + Border + 6, second.y + Border + 4), DarkGray)
        << "inactive title bar";
    EXPECT_EQ(at(s, main.x + main.cx - 40, menuY), PaleGray) << "action bar";
    EXPECT_TRUE(anyPixel(s, main.x + Border + 4, menuY - 6, main.x + Border + 40, menuY + 6, Black))
        << "the action bar's first item has text";
    EXPECT_EQ(at(s, main.x + main.cx / 2, clientTop + 20), Cyan) << "client";
    EXPECT_EQ(at(s, main.x + main.cx / 2, main.y + main.cy - Border - 10), Yellow)
        << "client's band";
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
    EXPECT_EQ(waitPixel(main.x + Border + 80, clientTop + 10, DarkBlue), DarkBlue)
        << "New, selected, under File";

    // Its About item shows the message box, titled with its caption, over the frame.
    xdotool({"key", "a"});
    XRect box;
    ASSERT_TRUE(find(BoxCaption, &box, 5000)) << "the message box's X title is its caption";
    EXPECT_GT(box.cx, 200);
    EXPECT_EQ(waitPixel(box.x + 10, box.y + 6, DarkBlue), DarkBlue)
        << "the box is the active window";
    EXPECT_EQ(waitPixel(main.x + Border + TitleHeight + 6, titleY, DarkGray), DarkGray)
        << "its owner is not";
    xdotool({"key", "Return"});
    EXPECT_TRUE(waitGone(BoxCaption)) << "Enter pressed OK";

    // Button 3 (X's middle button) on the client brings up the pop-up menu above the pointer.
    int px = main.x + main.cx / 2 + 100, py = main.y + main.cy / 2;
    EXPECT_EQ(waitPixel(px + 60, py - 8, Cyan), Cyan);
    xdotool({"mousemove", std::to_string(px), std::to_string(py), "click", "2"});
    EXPECT_EQ(waitPixel(px + 60, py - 8, PaleGray), PaleGray) << "pop-up menu";
    xdotool({"key", "Escape"});
    EXPECT_EQ(waitPixel(px + 60, py - 8, Cyan), Cyan) << "Esc closed it";

    // A double-click on the title bar maximises to exactly the screen, another restores.
    clickAt(main.x + main.cx / 2 - 120, main.y + Border + TitleHeight / 2, 2);
    XRect maxed = waitGeometry(MainTitle, XRect{0, 0, ScreenCx, ScreenCy});
    EXPECT_EQ(maxed.x, 0);
    EXPECT_EQ(maxed.y, 0);
    EXPECT_EQ(maxed.cx, ScreenCx);
    EXPECT_EQ(maxed.cy, ScreenCy);
    clickAt(ScreenCx / 2 - 120, Border + TitleHeight / 2, 2);
    XRect restored = waitGeometry(MainTitle, main);
    EXPECT_EQ(restored.x, main.x);
    EXPECT_EQ(restored.y, main.y);
    EXPECT_EQ(restored.cx, main.cx);
    EXPECT_EQ(restored.cy, main.cy);

    // Exit from the keyboard ends the program's loop.
    xdotool({"key", "alt+f"});
    EXPECT_EQ(waitPixel(main.x + Border + 80, clientTop + 10, DarkBlue), DarkBlue);
    xdotool({"key", "e"});
    EXPECT_EQ(display.wait(demo, 10000), 0) << "pmdemo ends with status 0";
    demo = -1;
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DemoDisplay, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Openbox" : "BareServer");
                         });
