// A template dialog with one control of each kind on a real X server with openbox: the test
// runs itself again on the display as the showcase program, which opens the dialog and writes
// each control's place; a screenshot then shows every control, each with something drawn in
// it (text where it has text). The screenshot is kept as dialog_showcase.png for a look.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/pm.h"
#include "platform/seam/xdisplay.h"
#include "tests/platform/dialogs/dialog_templates.h"

namespace {

// Runs as two processes from one test binary. The display test starts an X server and runs the
// binary again with an environment variable set; that makes ShowcaseProgram open the dialog and
// loop over its messages. The child writes the controls' rectangles to a file, which the parent
// polls for and then uses to find each control in a screenshot. The second display test also has
// the child open the colour palette, and drags a colour from it with the real pointer. Control ids
// tie together the template, the table of kinds and the file.
constexpr ULONG ShowcaseDialog = 300;
constexpr const char* ShowcaseTitle = "Every Control";
// Holds the path of the place file; being set at all is what turns ShowcaseProgram on.
constexpr const char* OutVariable = "NUDGELET_SHOWCASE_OUT";
// Only its presence is tested, so any value opens the palette.
constexpr const char* PaletteVariable = "NUDGELET_SHOWCASE_PALETTE";
// Must differ from every control id, since both kinds of line go into the same map.
constexpr ULONG PaletteEntryId = 999;  // the line for the palette's red entry in the place file

struct Kind {
    ULONG id;
    const char* name;
    bool hasText;  // ink must show in it
};
// The ids must match those in registerShowcase. The length counts as well: the parent expects just
// as many lines in the file, plus one when the palette is open.
const Kind Kinds[] = {
    {1, "push button", true},  {10, "check box", true},  {11, "radio button", true},
    {12, "static text", true}, {13, "group box", true},  {14, "frame", false},
    {15, "entry field", true}, {16, "MLE", true},        {17, "list box", true},
    {18, "spin button", true}, {19, "value set", false},
};

// Four rows of five columns, the bounds of the loops that fill the value set. The template keeps
// only a pointer to it, so it has to outlive the function that registers the template.
const VSCDATA Grid = {sizeof(VSCDATA), 4, 5};
const char* const Months[] = {"January", "February", "March"};

using dlgtest::ctl;

void registerShowcase()
{
    DlgTemplate t = dlgtest::dialogTemplate(
        ShowcaseDialog, ShowcaseTitle,
        {
            ctl(WC_STATIC, 12, "Static text, centred", SS_TEXT | DT_CENTER | DT_VCENTER, 8, 152,
                120, 10),
            ctl(WC_ENTRYFIELD, 15, "Entry field", ES_MARGIN | WS_TABSTOP | WS_GROUP, 10, 134, 116,
                12),
            ctl(WC_BUTTON, 10, "Check box", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 8, 116, 80,
                12),
            ctl(WC_BUTTON, 11, "Radio button", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 8, 102,
                80, 12),
            ctl(WC_STATIC, 13, "Group box", SS_GROUPBOX, 6, 40, 124, 58),
            ctl(WC_SPINBUTTON, 18, "",
                SPBS_MASTER | SPBS_READONLY | SPBS_JUSTRIGHT | WS_TABSTOP | WS_GROUP, 12, 70, 70,
                12),
            ctl(WC_STATIC, 14, "", SS_FGNDFRAME, 90, 46, 34, 38),
            ctl(WC_MLE, 16, "Multi-line\nentry field",
                MLS_BORDER | MLS_WORDWRAP | WS_TABSTOP | WS_GROUP, 12, 46, 70, 20),
            ctl(WC_LISTBOX, 17, "", LS_HORZSCROLL | WS_TABSTOP | WS_GROUP, 138, 96, 114, 66),
            ctl(WC_VALUESET, 19, "", VS_COLORINDEX | WS_TABSTOP | WS_GROUP, 138, 34, 114, 56),
            ctl(WC_BUTTON, 1, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 200, 8, 52,
                16),
        });
    // Larger than the tests' dialogs, to hold one control of each kind.
    t.x = 40;
    t.y = 40;
    // The list box reaches 138 + 114 = 252 across and 96 + 66 = 162 up, so 260 by 170 leaves a
    // margin round the controls.
    t.cx = 260;
    t.cy = 170;
    // Index 6 is the frame with id 14, and index 9 below is the value set with id 19. They are
    // places in the list above, so a control put in before them shifts both.
    t.controls[6].presParams = {TemplatePresParam{PP_FOREGROUNDCOLORINDEX, "", CLR_BLUE}};
    t.controls[9].ctlData = &Grid;
    registerDialogTemplate(t);
}

MRESULT showcaseProc(HWND d, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The controls exist by now but the dialog is not shown yet, so it first appears with its
    // contents in place.
    if (msg == WM_INITDLG) {
        for (const char* line : {"First line", "Second line", "A third, rather longer line"})
            WinSendDlgItemMsg(d, 17, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(line));
        WinSendDlgItemMsg(d, 17, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        WinSendDlgItemMsg(d, 18, SPBM_SETARRAY, MPFROMP(Months), MPFROMLONG(3));
        WinSendDlgItemMsg(d, 18, SPBM_SETCURRENTVALUE, MPFROMLONG(1), MPVOID);
        // Cells count from 1. The formula runs from 5 + 1 - 10 = -4 in the first cell to 20 + 5 -
        // 10 = 15 in the last, a different colour index for each of the 20.
        for (USHORT r = 1; r <= 4; ++r)
            for (USHORT c = 1; c <= 5; ++c)
                WinSendDlgItemMsg(d, 19, VM_SETITEM, MPFROM2SHORT(r, c),
                                  MPFROMLONG(5 * r + c - 10));
        WinSendDlgItemMsg(d, 19, VM_SELECTITEM, MPFROM2SHORT(2, 2), MPVOID);
        WinSendDlgItemMsg(d, 10, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        WinSendDlgItemMsg(d, 11, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        // FALSE says the procedure has not set the focus itself and leaves that to the dialog.
        return MRFROMLONG(FALSE);
    }
    return WinDefDlgProc(d, msg, mp1, mp2);
}

// The showcase program: the dialog on the display, then each control's desktop rectangle in
// X coordinates written to the file, then the loop until it is killed or a minute passes.
void runShowcase(const char* out)
{
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    registerShowcase();
    HWND dialog =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, showcaseProc, NULLHANDLE, ShowcaseDialog, nullptr);
    ASSERT_TRUE(dialog);
    // Neither SWP_MOVE nor SWP_SIZE is given, so the zeros are ignored and the dialog keeps the
    // template's place and size.
    WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    bool palette = std::getenv(PaletteVariable) != nullptr;
    if (palette)
        WinOpenColorPalette(dialog);
    ULONG start = WinGetCurrentTime(hab);
    bool written = false;
    QMSG qmsg;
    while (WinGetCurrentTime(hab) - start < 60000) {
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &qmsg);
        // Half a second of dispatching comes first, so that the window manager can place the
        // dialog before its coordinates are read. They are written once and do not follow a later
        // move.
        if (!written && WinGetCurrentTime(hab) - start > 500) {
            // Written under another name and renamed when complete, so the parent, which stops at
            // the first lines it reads, cannot see half a list.
            std::ofstream f(std::string(out) + ".tmp");
            LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
            for (const Kind& k : Kinds) {
                HWND c = WinWindowFromID(dialog, k.id);
                SWP pos;
                WinQueryWindowPos(c, &pos);
                POINTL p{0, 0};
                WinMapWindowPoints(c, HWND_DESKTOP, &p, 1);
                // PM counts y upwards from the bottom and gives a window's lower edge; X counts
                // downwards and wants the upper one. On a screen 768 high, a control at y 100 and
                // 20 high has its top at 768 - 120 = 648.
                f << k.id << " " << p.x << " " << screenCy - (p.y + pos.cy) << " " << pos.cx << " "
                  << pos.cy << "\n";
            }
            // Where the colour palette shows its red entry, in X coordinates.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (palette && top->isVisible() &&
                    top->windowTitle() == QStringLiteral("Color Palette"))
                    if (auto* list = top->findChild<QListWidget*>())
                        for (int row = 0; row < list->count(); ++row)
                            if (list->item(row)->text() == QStringLiteral("Red")) {
                                QRect r = list->visualItemRect(list->item(row));
                                // The item's rectangle is in the viewport's coordinates, and Qt's
                                // global ones already count downwards, so there is no flip as for
                                // the controls.
                                QPoint g = list->viewport()->mapToGlobal(r.center());
                                // The 1 1 stands in for a size, because the reader takes five
                                // numbers to a line.
                                f << PaletteEntryId << " " << g.x() << " " << g.y() << " 1 1\n";
                            }
            // Closed before the rename so that the buffered lines are in the file when it gets its
            // final name.
            f.close();
            rename((std::string(out) + ".tmp").c_str(), out);
            written = true;
        }
        DosSleep(20);
    }
    WinDestroyWindow(dialog);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

std::string selfPath()
{
    char self[4096];
    // readlink does not end the string, so one byte is held back for that. On failure it returns
    // -1 and the path comes out empty.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    return self;
}

}  // namespace

// The program the display test runs; does nothing in an ordinary test run.
TEST(ShowcaseProgram, RunsWhenAsked)
{
    const char* out = std::getenv(OutVariable);
    if (!out)
        GTEST_SKIP() << "only run by the display test";
    runShowcase(out);
}

TEST(DialogShowcase, EveryControlIsVisibleUnderOpenbox)
{
    if (!pmtest::XDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    pmtest::XDisplay display;
    ASSERT_TRUE(display.start(1024, 768));
    EXPECT_TRUE(display.hasWindowManager()) << "openbox did not start";
    std::string out = "/tmp/nudgelet-showcase-" + std::to_string(getpid()) + ".txt";
    // A file left behind by an earlier process with the same id would be taken for the child's.
    unlink(out.c_str());
    // The filter limits the child to the showcase program; without it the child would run the
    // display tests again. The xcb platform makes Qt open real windows on the X server.
    pid_t child = display.run({selfPath(), "--gtest_filter=ShowcaseProgram.RunsWhenAsked"},
                              {"QT_QPA_PLATFORM=xcb", std::string(OutVariable) + "=" + out});
    ASSERT_GT(child, 0);
    int x, y, cx, cy;
    // The rectangle found here only crops the saved picture; the checks use the places from the
    // file.
    ASSERT_TRUE(display.findWindow(ShowcaseTitle, 15000, &x, &y, &cx, &cy))
        << "the dialog never showed";
    std::map<ULONG, std::array<int, 4>> places;
    for (int waited = 0; waited < 10000 && places.empty(); waited += 100) {
        usleep(100 * 1000);
        std::ifstream f(out);
        ULONG id;
        int px, py, pcx, pcy;
        while (f >> id >> px >> py >> pcx >> pcy)
            places[id] = {px, py, pcx, pcy};
    }
    // Has to stop the test here, because the lookup by id further down would make an empty place
    // for a missing control.
    ASSERT_EQ(places.size(), std::size(Kinds));
    usleep(700 * 1000);  // painted
    pmtest::Screenshot shot = display.screenshot();
    // The child would otherwise go on until its minute is up. It is ended and the file removed
    // before the screenshot is checked, so a failure there leaves neither behind.
    kill(child, SIGKILL);
    display.wait(child, 2000);
    unlink(out.c_str());
    ASSERT_TRUE(shot.valid());

    QImage image(shot.width, shot.height, QImage::Format_RGB32);
    for (int row = 0; row < shot.height; ++row)
        for (int col = 0; col < shot.width; ++col)
            image.setPixel(col, row,
                           0xff000000u |
                               shot.pixels[size_t(row) * size_t(shot.width) + size_t(col)]);
    image.copy(x, y, cx, cy).save("dialog_showcase.png");

    for (const Kind& k : Kinds) {
        auto [px, py, pcx, pcy] = places[k.id];
        ASSERT_GT(pcx, 4) << k.name;
        ASSERT_GT(pcy, 4) << k.name;
        std::set<unsigned> colours;
        int ink = 0;
        for (int row = py; row < py + pcy; ++row)
            for (int col = px; col < px + pcx; ++col) {
                unsigned p = shot.pixels[size_t(row) * size_t(shot.width) + size_t(col)];
                colours.insert(p);
                int lum = ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
                // A pixel is ink when its three channels average below 90: 0x505050 adds up to 240
                // and counts, 0x808080 adds up to 384 and does not.
                if (lum < 3 * 90)
                    ++ink;
            }
        // A single colour over the whole rectangle would mean that nothing was drawn in it.
        EXPECT_GE(colours.size(), 2u) << k.name << " shows nothing";
        if (k.hasText) {
            EXPECT_GE(ink, 12) << k.name << " shows no text";
        }
    }
}

// A colour dragged from the layer's colour palette with the pointer onto the MLE becomes its
// background: the real drag and drop of X, not the seam's.
TEST(DialogShowcase, AColourDraggedFromThePaletteColoursTheMle)
{
    if (!pmtest::XDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    pmtest::XDisplay display;
    ASSERT_TRUE(display.start(1024, 768));
    std::string out = "/tmp/nudgelet-palette-" + std::to_string(getpid()) + ".txt";
    unlink(out.c_str());
    pid_t child = display.run({selfPath(), "--gtest_filter=ShowcaseProgram.RunsWhenAsked"},
                              {"QT_QPA_PLATFORM=xcb", std::string(OutVariable) + "=" + out,
                               std::string(PaletteVariable) + "=1"});
    ASSERT_GT(child, 0);
    int x, y, cx, cy;
    ASSERT_TRUE(display.findWindow(ShowcaseTitle, 15000, &x, &y, &cx, &cy));
    std::map<ULONG, std::array<int, 4>> places;
    // The palette's entry makes one line more than there are kinds, so the loop goes on while
    // there are only that many. The child writes the file once, so if the red entry was not there
    // by then, this waits out the 10 seconds and the assertion below reports it.
    for (int waited = 0; waited < 10000 && places.size() <= std::size(Kinds); waited += 100) {
        usleep(100 * 1000);
        std::ifstream f(out);
        ULONG id;
        int px, py, pcx, pcy;
        places.clear();
        while (f >> id >> px >> py >> pcx >> pcy)
            places[id] = {px, py, pcx, pcy};
    }
    ASSERT_TRUE(places.count(PaletteEntryId)) << "the palette's red entry was not found";
    auto [fromX, fromY, a, b] = places[PaletteEntryId];
    // 16 is the MLE's id in the template.
    auto [mx, my, mcx, mcy] = places[16];
    (void)a;
    (void)b;
    // Near the lower right corner, 12 pixels in and 6 up, to drop on bare background and not on
    // the text, which starts at the top left.
    int toX = mx + mcx - 12, toY = my + mcy - 6;
    // Runs one xdotool command, waits for it to end and then pauses, so that the pointer events
    // arrive in order and the program can act on each. A failed ASSERT leaves only the lambda, not
    // the test.
    auto xdotool = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        pid_t p = display.run(args);
        ASSERT_GT(p, 0);
        EXPECT_EQ(display.wait(p, 5000), 0);
        usleep(150 * 1000);
    };
    xdotool({"mousemove", std::to_string(fromX), std::to_string(fromY)});
    xdotool({"mousedown", "1"});
    // Moves in steps with the button held, because Qt starts a drag only after the pointer has
    // travelled some way, and the target has to see it arrive. Multiplying before dividing makes
    // the eighth step land exactly on the target: over 100 pixels the steps are 12, 25, 37 and so
    // on to 100.
    for (int i = 1; i <= 8; ++i)
        xdotool({"mousemove", std::to_string(fromX + (toX - fromX) * i / 8),
                 std::to_string(fromY + (toY - fromY) * i / 8)});
    xdotool({"mouseup", "1"});
    usleep(700 * 1000);
    pmtest::Screenshot shot = display.screenshot();
    kill(child, SIGKILL);
    display.wait(child, 2000);
    unlink(out.c_str());
    ASSERT_TRUE(shot.valid());
    // Read 4 pixels left of the drop point, which is still inside the MLE.
    unsigned at = shot.pixels[size_t(toY) * size_t(shot.width) + size_t(toX - 4)];
    // An exact match of the whole value, so the top byte of a screenshot pixel must be zero.
    EXPECT_EQ(at, 0xff0000u) << "the MLE's background after the drop";
}
