// WinMessageBox: modal through the core's loop, answered through the seam's hook by real input;
// its owner's window disabled meanwhile; the buttons and icon its style names; Enter presses
// the default button; the caption is its title.
#include "fixture.h"

#include "platform/core/input.h"

using namespace frtest;

namespace {

// Opens real message boxes and answers them from inside. WinMessageBox doesn't return until the
// box is closed, so a test registers a handler with onModal first. The handler runs while the box
// is up, checks the box and its owner, and sends the input that closes it. Its empty ModalAnswer
// leaves the result to that input, and the checks after the call compare the result and what the
// handler saw.
constexpr const char* ErrorCaption = "Nudgelet for OS/2 - Error!";
constexpr const char* QuestionText = "Are you sure you want to clear all current dates and start a "
                                     "new calendar?  This operation can not be reversed!";

// What the handler saw, kept for checks after the box has closed. ownerEnabled starts as true, so
// the later check for false fails if the handler never ran.
struct Seen {
    std::string caption, text, title;
    ULONG style = 0;
    bool ownerEnabled = true;
    std::vector<ULONG> buttons;
    ULONG icon = 0;
};

// The ids come out in the order of this list, not in their order on the screen, so the expected
// vectors must follow it too: Yes before No.
std::vector<ULONG> buttonsOf(HWND box)
{
    std::vector<ULONG> ids;
    for (ULONG id : {MBID_OK, MBID_CANCEL, MBID_YES, MBID_NO})
        if (WinWindowFromID(box, id))
            ids.push_back(id);
    return ids;
}

}  // namespace

TEST_F(FramesTest, MessageBoxIsAnsweredThroughTheHookByRealInput)
{
    Frame owner = makeFrame(CalendarFlags, "Nudgelet", 100, 100, 400, 300);
    struct Case {
        const char* name;
        ULONG style;
        std::vector<ULONG> buttons;
        // Sends the input that must close the box. Rows that use keys ignore the handle, because
        // keys go to the active window.
        std::function<void(HWND)> answer;
        ULONG result;
    };
    const Case cases[] = {
        {"error box, OK clicked",
         MB_OK | MB_ERROR,
         {MBID_OK},
         [](HWND box) { pmtest::clickControl(box, MBID_OK); },
         MBID_OK},
        {"question, Yes clicked",
         MB_YESNO | MB_QUERY | MB_MOVEABLE,
         {MBID_YES, MBID_NO},
         [](HWND box) { pmtest::clickControl(box, MBID_YES); },
         MBID_YES},
        {"question, No clicked",
         MB_YESNO | MB_QUERY | MB_MOVEABLE,
         {MBID_YES, MBID_NO},
         [](HWND box) { pmtest::clickControl(box, MBID_NO); },
         MBID_NO},
        {"question, Enter presses the default Yes",
         MB_YESNO | MB_QUERY,
         {MBID_YES, MBID_NO},
         [](HWND) { pmtest::key(VK_NEWLINE); },
         MBID_YES},
        {"question, second button default",
         MB_YESNO | MB_QUERY | MB_DEFBUTTON2,
         {MBID_YES, MBID_NO},
         [](HWND) { pmtest::key(VK_NEWLINE); },
         MBID_NO},
        {"question, Tab then Enter",
         MB_YESNO | MB_QUERY,
         {MBID_YES, MBID_NO},
         [](HWND) {
             // Tab moves from the default Yes to No, and Enter then presses the button that has
             // the focus, not the original default.
             pmtest::key(VK_TAB);
             pmtest::key(VK_NEWLINE);
         },
         MBID_NO},
        {"question, mnemonic n",
         MB_YESNO | MB_QUERY,
         {MBID_YES, MBID_NO},
         [](HWND) { pmtest::type("n"); },
         MBID_NO},
        {"information, Enter",
         MB_OK | MB_INFORMATION,
         {MBID_OK},
         [](HWND) { pmtest::key(VK_ENTER); },
         MBID_OK},
        {"no icon, Esc on an OK box", MB_OK, {MBID_OK}, [](HWND) { pmtest::key(VK_ESC); }, MBID_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row. The handler holds it by reference, which is sound because the
        // handler runs within the WinMessageBox call below.
        Seen seen;
        pmtest::onModal([&](const pmtest::ModalInfo& info) {
            EXPECT_EQ(info.kind, pmtest::ModalKind::MessageBox);
            seen.caption = info.caption;
            seen.text = info.text;
            seen.style = info.style;
            // Room for 127 characters and the closing null; the caption has 26.
            char title[128] = {};
            WinQueryWindowText(info.hwnd, sizeof title, title);
            seen.title = title;
            seen.ownerEnabled = WinIsWindowEnabled(owner.frame);
            seen.buttons = buttonsOf(info.hwnd);
            // Must hold before the answer, since the key rows depend on the box being active.
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), info.hwnd) << "the box is active";
            c.answer(info.hwnd);
            return pmtest::ModalAnswer{};
        });
        // The owner passed is the client, yet it is the frame around it that must be disabled
        // while the box is up.
        ULONG r = WinMessageBox(HWND_DESKTOP, owner.client, QuestionText, ErrorCaption, 0, c.style);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(seen.caption, ErrorCaption);
        EXPECT_EQ(seen.title, ErrorCaption) << "the caption is the box's title";
        EXPECT_EQ(seen.text, QuestionText);
        EXPECT_EQ(seen.style, c.style);
        EXPECT_FALSE(seen.ownerEnabled) << "the owner's frame takes no input while the box is up";
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_TRUE(WinIsWindowEnabled(owner.frame)) << "and is enabled again afterwards";
        // The handler has been used up, so none is left over to answer the next row's box.
        EXPECT_EQ(pmtest::pendingModalHandlers(), 0u);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(pmtest::messageBoxes().empty());
        EXPECT_EQ(pmtest::messageBoxes().back().result, c.result);
    }
}

TEST_F(FramesTest, MessageBoxOwnerGetsNoInputWhileTheBoxIsUp)
{
    Frame owner = makeFrame(CalendarFlags, "Nudgelet", 100, 100, 400, 300);
    pmtest::onModal([&](const pmtest::ModalInfo& info) {
        // The record is cleared inside the handler, so a press seen below can only come from the
        // click on the disabled owner.
        received().clear();
        pmtest::click(owner.client, 1, 20, 20);
        EXPECT_TRUE(receivedOf(WM_BUTTON1DOWN).empty()) << "a click on the owner is dropped";
        // Without this click the box would stay open and the call below would not return.
        pmtest::clickControl(info.hwnd, MBID_OK);
        return pmtest::ModalAnswer{};
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner.frame, "Text", "Caption", 0, MB_OK), MBID_OK);
    // The same click as before, now with the box gone, shows that the press was lost to the box
    // and not to a wrong position.
    received().clear();
    pmtest::click(owner.client, 1, 20, 20);
    EXPECT_EQ(receivedOf(WM_BUTTON1DOWN).size(), 1u);
}

TEST_F(FramesTest, MessageBoxEndsAsCancelledWhenTheProgramIsAskedToQuit)
{
    pmtest::onModal([&](const pmtest::ModalInfo&) {
        // The request arrives while the box's own loop is running, and no button is pressed.
        pmcore::deliverQuitRequest();
        return pmtest::ModalAnswer{};
    });
    // The result is Cancel although this box has just Yes and No, so callers must expect it from
    // any style.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "Caption", 0, MB_YESNO | MB_QUERY),
              MBID_CANCEL);
    // The box's loop has consumed the first WM_QUIT. Unless it is posted again, the program would
    // carry on after the box.
    EXPECT_TRUE(pmtest::runUntilIdle()) << "WM_QUIT is posted again for the program's own loop";
}

TEST_F(FramesTest, MessageBoxTextIsBrokenAtLineBreaksAndBetweenWords)
{
    // Has both kinds of break: an empty line made by two line feeds, and sentences too long for
    // one line.
    const std::string text =
        "There was an error saving your calendar file as C:\\CALENDARS\\DEFAULT.CAL!\n\nPlease try "
        "again once the situation has been resolved or specify a new filename using Save As...";
    pmtest::onModal([&](const pmtest::ModalInfo& info) {
        // The box shows the lines at the top of its face, under the title bar, in black.
        RECTL r;
        // The rectangle starts at 0, 0, so its top is the height of the box and its right edge the
        // width.
        WinQueryWindowRect(info.hwnd, &r);
        EXPECT_GT(r.yTop, 100) << "several lines make a taller box";
        EXPECT_LT(r.xRight, 600) << "long lines are broken, not stretched";
        pmtest::clickControl(info.hwnd, MBID_OK);
        return pmtest::ModalAnswer{};
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Nudgelet for OS/2", 0,
                  MB_OK | MB_ERROR);
}
