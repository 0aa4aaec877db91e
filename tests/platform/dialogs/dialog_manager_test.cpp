// The dialog manager: WinDlgBox's order of events, its result, the owner disabled while it is
// up, nested dialogs, default processing of Enter, Escape and Close, Tab and arrow keys, and
// system-modal dialogs.
#include "dialog_fixture.h"

#include <QWidget>

#include "platform/core/input.h"
#include "platform/core/menu.h"
#include "platform/qt/native.h"

using namespace dlgtest;

namespace {

// Each test registers its templates, hands pmtest::onDialog a callback for the dialog's id, and
// then calls WinDlgBox, which does not return until the dialog is dismissed. The callback
// therefore has to be in place before that call; it runs while the dialog is up and does the
// clicking, typing and dismissing. What it observes goes into locals captured by reference, and
// the expectations after WinDlgBox read them. Where recordingProc is the procedure, the messages
// land in the fixture's rec as well. Owner frames made here share one press counter, which a test
// clears before it counts.
constexpr ULONG DlgMain = 100;
constexpr ULONG DlgInner = 101;
// The OK button carries DID_OK itself, so a dialog that default processing ends with the id of the
// pressed button returns DID_OK with no translation.
constexpr ULONG IdOk = DID_OK;
constexpr ULONG IdOther = 7;
constexpr ULONG IdEntry = 10;
constexpr ULONG IdList = 11;
constexpr ULONG IdMle = 12;
constexpr ULONG IdRadio1 = 21, IdRadio2 = 22, IdRadio3 = 23, IdCheck = 24, IdRadioOther = 25,
                IdSpin = 26, NoFocusId = 27;

const char* const ClientClass = "DialogTestClient";

// The owner: a frame with a client that counts the button presses it gets.
int clientPresses = 0;
// The press is counted and still passed on to default processing. Both frames of a test use this
// procedure, so the count alone does not tell which client was clicked; tests click one at a time
// and read the counter in between.
MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_BUTTON1DOWN)
        ++clientPresses;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Tests need both handles: clicks go to the client, which is also what is named as a dialog's
// owner, while the enabled state is asked of the frame.
struct Owner {
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
};

constexpr ULONG OwnerMenu = 2;

// Builds a visible, active frame with a one-entry action bar. Only x varies, so that two owners
// stand side by side: with a width of 300, x = 10 covers 10 to 310 and x = 400 covers 400 to 700,
// and a click in one client cannot fall on the other.
Owner makeOwner(LONG x)
{
    WinRegisterClass(1, ClientClass, clientProc, CS_SIZEREDRAW, 0);
    MenuItemTemplate file;
    file.text = "~File";
    file.id = 110;
    file.style = MIS_TEXT | MIS_SUBMENU;
    MenuItemTemplate item;
    item.text = "~New";
    item.id = 116;
    file.submenu = {item};
    registerMenuTemplate(MenuTemplate{OwnerMenu, {file}});
    // FCF_MENU makes the frame load the menu whose id is passed as the resource id, so the
    // template must be registered before the frame is created.
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU;
    Owner o;
    o.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, ClientClass, "Owner", 0, NULLHANDLE,
                                 OwnerMenu, &o.client);
    // The frame was created without WS_VISIBLE; this one call gives it its place and size, shows
    // it and activates it.
    WinSetWindowPos(o.frame, HWND_TOP, x, 300, 300, 200,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    // Handles the messages that creation and activation left behind, so that they do not mix with
    // what the test does next.
    pmtest::runUntilIdle();
    return o;
}

// The order of the controls is the tab order, and TabMovesBetweenTabStops reaches "Other" by its
// index 2, so a control inserted before it would break that test. "Other" has no WS_GROUP and so
// shares the group that OK begins.
DlgTemplate mainTemplate()
{
    return dialogTemplate(
        DlgMain, "Main",
        {ctl(WC_ENTRYFIELD, IdEntry, "", WS_TABSTOP | WS_GROUP, 8, 90, 100, 12),
         ctl(WC_BUTTON, IdOk, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 8, 8, 40,
             14),
         ctl(WC_BUTTON, IdOther, "Other", BS_PUSHBUTTON | WS_TABSTOP, 56, 8, 40, 14),
         ctl(WC_LISTBOX, IdList, "", WS_TABSTOP | WS_GROUP, 120, 40, 70, 60),
         ctl(WC_MLE, IdMle, "", MLS_BORDER | WS_TABSTOP | WS_GROUP, 8, 30, 100, 40)});
}

}  // namespace

TEST_F(DialogTest, InitDlgComesBeforeTheDialogShowsAndDismissGivesTheResult)
{
    registerDialogTemplate(mainTemplate());
    // The handle is kept beyond the life of the dialog only to ask WinIsWindow about it
    // afterwards.
    HWND seenDialog = NULLHANDLE;
    bool visibleInLoop = false;
    pmtest::onDialog(DlgMain, [&](HWND dlg) {
        seenDialog = dlg;
        visibleInLoop = WinIsWindowVisible(dlg) != FALSE;
        // Each dialog has its user word, where the program keeps a saved flag.
        EXPECT_TRUE(WinSetWindowUShort(dlg, QWS_USER, 1));
        EXPECT_EQ(WinQueryWindowUShort(dlg, QWS_USER), 1);
        // 4711 is the id of no control in the template, so the result can only have come from this
        // call and not from a button's command.
        WinDismissDlg(dlg, 4711);
    });
    ULONG result =
        WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, DlgMain, nullptr);
    EXPECT_EQ(result, 4711u);
    // front() on an empty vector is undefined, so the test stops here if nothing was recorded.
    ASSERT_FALSE(rec.seen.empty());
    EXPECT_EQ(rec.seen.front().msg, WM_INITDLG);
    EXPECT_FALSE(rec.visibleAtInit) << "WM_INITDLG must arrive before the dialog is shown";
    EXPECT_TRUE(visibleInLoop);
    EXPECT_FALSE(WinIsWindow(1, seenDialog)) << "WinDlgBox destroys its dialog";
}

TEST_F(DialogTest, UnknownTemplateGivesAnError)
{
    // No callback is registered, because no dialog may come up: the error has to be returned
    // without entering a dialog loop.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, 999, nullptr),
              DID_ERROR);
}

// The owner's whole frame takes no input while the dialog is up; another top-level window of
// the program does; both are as before afterwards.
TEST_F(DialogTest, OwnerFrameIsDisabledWhileTheDialogIsUp)
{
    registerDialogTemplate(mainTemplate());
    Owner owner = makeOwner(10);
    Owner other = makeOwner(400);
    // Cleared once both frames exist, so that only the clicks below are counted.
    clientPresses = 0;
    // Each variable starts with the opposite of what is expected, or with -1, so the test also
    // fails if the callback never runs.
    bool ownerEnabled = true, otherEnabled = false, menuOpened = true;
    int pressesDuring = -1, otherPressesDuring = -1;
    pmtest::onDialog(DlgMain, [&](HWND dlg) {
        ownerEnabled = WinIsWindowEnabled(owner.frame) != FALSE;
        otherEnabled = WinIsWindowEnabled(other.frame) != FALSE;
        HWND bar = WinWindowFromID(owner.frame, FID_MENU);
        ASSERT_TRUE(bar);
        // The action bar is a window of its own beside the client, so it is tried separately:
        // disabling only the client would leave the menu usable.
        pmtest::click(bar, 1, 10, 5);
        pmtest::runUntilIdle();
        menuOpened = pmcore::menuSessionActive();
        pmtest::click(owner.client, 1, 20, 20);
        pressesDuring = clientPresses;
        pmtest::click(other.client, 1, 20, 20);
        otherPressesDuring = clientPresses;
        WinDismissDlg(dlg, DID_OK);
    });
    // The owner named here is the client, yet the expectations concern its frame. The dialog
    // manager has to go from the client up to the frame and disable that.
    WinDlgBox(HWND_DESKTOP, owner.client, recordingProc, NULLHANDLE, DlgMain, nullptr);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_FALSE(menuOpened) << "the owner's action bar opened while its dialog was up";
    EXPECT_TRUE(otherEnabled);
    EXPECT_EQ(pressesDuring, 0) << "the owner's client took a click while its dialog was up";
    EXPECT_EQ(otherPressesDuring, 1) << "another window of the program must still take input";
    EXPECT_TRUE(WinIsWindowEnabled(owner.frame));
    pmtest::click(owner.client, 1, 20, 20);
    // The sum over the whole test: 0 from the owner during the dialog, 1 from the other window,
    // and 1 from the click just made.
    EXPECT_EQ(clientPresses, 2);
    pmtest::advance(2000);
    pmtest::click(WinWindowFromID(owner.frame, FID_MENU), 1, 10, 5);
    pmtest::runUntilIdle();
    EXPECT_TRUE(pmcore::menuSessionActive()) << "afterwards the action bar opens again";
    // Ends the menu session that was just opened, so that it is not still active when the test
    // finishes.
    pmtest::key(VK_ESC);
    pmtest::key(VK_ESC);
    pmtest::runUntilIdle();
}

TEST_F(DialogTest, NestedDialogsDisableTheirOwnersInTurn)
{
    registerDialogTemplate(mainTemplate());
    registerDialogTemplate(dialogTemplate(
        DlgInner, "Inner",
        {ctl(WC_BUTTON, IdOk, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 8, 8, 40, 14)}));
    Owner owner = makeOwner(10);
    ULONG innerResult = 0;
    bool outerEnabledDuringInner = true, outerEnabledAfterInner = false,
         ownerEnabledDuringInner = true;
    ULONG focusAfterInner = 0;
    pmtest::onDialog(DlgMain, [&](HWND outer) {
        // Registered from inside the outer dialog's callback, before the inner WinDlgBox below
        // starts its own loop.
        pmtest::onDialog(DlgInner, [&](HWND inner) {
            outerEnabledDuringInner = WinIsWindowEnabled(outer) != FALSE;
            ownerEnabledDuringInner = WinIsWindowEnabled(owner.frame) != FALSE;
            // The inner dialog has WinDefDlgProc as its procedure, so a click on OK is enough to
            // end it with DID_OK; nobody calls WinDismissDlg for it.
            pmtest::clickItem(inner, IdOk);
            pmtest::runUntilIdle();
        });
        // The focus is moved away from the entry field, the first tab stop. Otherwise a dialog
        // that merely focused its first control again would look the same as one that restores the
        // saved focus.
        pmtest::focusItem(outer, IdOther);
        // Returns only when the inner dialog has gone, so the two reads that follow show the state
        // the outer dialog is left in.
        innerResult = WinDlgBox(HWND_DESKTOP, outer, WinDefDlgProc, NULLHANDLE, DlgInner, nullptr);
        outerEnabledAfterInner = WinIsWindowEnabled(outer) != FALSE;
        focusAfterInner = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
        WinDismissDlg(outer, 3);
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner.client, recordingProc, NULLHANDLE, DlgMain, nullptr),
              3u);
    EXPECT_EQ(innerResult, DID_OK);
    EXPECT_FALSE(outerEnabledDuringInner);
    EXPECT_FALSE(ownerEnabledDuringInner);
    EXPECT_TRUE(outerEnabledAfterInner);
    EXPECT_EQ(focusAfterInner, IdOther) << "the focus goes back to the control that had it";
    EXPECT_TRUE(WinIsWindowEnabled(owner.frame));
}

// A window that a modal dialog or box keeps from input hands an activation asked of it (by
// the program or by the display) to the topmost modal window above it; other windows keep
// theirs. A box of the owner's frame over the owner's dialog hands back to the dialog.
TEST_F(DialogTest, ActivatingAWindowKeptFromInputActivatesItsTopmostModalWindow)
{
    registerDialogTemplate(mainTemplate());
    registerDialogTemplate(dialogTemplate(
        DlgInner, "Inner",
        {ctl(WC_BUTTON, IdOk, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 8, 8, 40, 14)}));
    Owner owner = makeOwner(10);
    Owner other = makeOwner(400);
    // One activation request with the window that was active right after it; what labels the entry
    // in a failure message.
    struct Asked {
        const char* what;
        HWND activated;
        HWND active;
    };
    std::vector<Asked> asked;
    HWND outer = NULLHANDLE, inner = NULLHANDLE, box = NULLHANDLE;
    // Asks for an activation by one of two routes, as the display delivers it or as the program
    // requests it, and notes the outcome at once. Entries are added in call order, and the
    // expected array below relies on that order.
    auto ask = [&](const char* what, HWND hwnd, bool byDisplay) {
        if (byDisplay)
            pmcore::deliverActivation(hwnd, true);
        else
            WinSetActiveWindow(HWND_DESKTOP, hwnd);
        asked.push_back({what, hwnd, WinQueryActiveWindow(HWND_DESKTOP)});
    };
    pmtest::onDialog(DlgMain, [&](HWND d) {
        outer = d;
        ask("owner, by the program, under the dialog", owner.frame, false);
        ask("other frame, under the dialog", other.frame, false);
        pmtest::onDialog(DlgInner, [&](HWND i) {
            inner = i;
            ask("owner, by the display, under two dialogs", owner.frame, true);
            ask("outer dialog, under the inner one", outer, true);
            WinDismissDlg(i, DID_OK);
        });
        WinDlgBox(HWND_DESKTOP, outer, WinDefDlgProc, NULLHANDLE, DlgInner, nullptr);
        // The message box is modal too, so its callback has to be registered before WinMessageBox
        // is called.
        pmtest::onModal([&](const pmtest::ModalInfo& b) {
            box = b.hwnd;
            ask("owner, under the box of its frame", owner.client, true);
            // Enter presses the OK button of the box and so ends it.
            pmtest::key(VK_NEWLINE);
            return pmtest::ModalAnswer{};
        });
        WinMessageBox(HWND_DESKTOP, owner.frame, "No room", "Error", 0, MB_OK | MB_ERROR);
        // Nothing is asked here: the entry shows which window becomes active by itself once the
        // box closes.
        asked.push_back(
            {"after the box of the frame closed", NULLHANDLE, WinQueryActiveWindow(HWND_DESKTOP)});
        WinDismissDlg(d, DID_OK);
    });
    WinDlgBox(HWND_DESKTOP, owner.client, recordingProc, NULLHANDLE, DlgMain, nullptr);
    ask("owner, after the dialog", owner.frame, false);

    // Built only now because outer, inner and box get their values inside the callbacks. In order:
    // the owner gives way to the dialog, the other frame keeps its activation, owner and outer
    // dialog both give way to the inner one, the client gives way to the box, the dialog is active
    // again after the box, and at last the owner is activated itself.
    const HWND expected[] = {outer, other.frame, inner, inner, box, outer, owner.frame};
    ASSERT_EQ(asked.size(), std::size(expected));
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i].active, expected[i]) << asked[i].what;
}

// Keys and commands left to WinDefDlgProc: what the procedure sees and how the dialog ends.
struct DefaultCase {
    // Labels the case in failure traces, and the check of the MLE text below finds its case by the
    // letters "MLE" in it.
    const char* name;
    std::function<void(HWND)> act;
    std::vector<Seen> expected;  // after WM_INITDLG
    // 0 can serve as the marker because no case here ends its dialog with that value. The loop
    // then dismisses the dialog with 0 itself, so one comparison of the result serves both kinds
    // of case.
    ULONG result;                // 0: the dialog is still up afterwards
};

TEST_F(DialogTest, DefaultProcessingOfEnterEscapeCloseAndCommands)
{
    registerDialogTemplate(mainTemplate());
    const std::vector<DefaultCase> cases = {
        {"Enter in the entry field presses the default button",
         [](HWND d) {
             pmtest::focusItem(d, IdEntry);
             pmtest::key(VK_NEWLINE);
         },
         {{WM_COMMAND, IdOk, 0}},
         DID_OK},
        {"Enter on a push button presses that button",
         [](HWND d) {
             pmtest::focusItem(d, IdOther);
             pmtest::key(VK_NEWLINE);
         },
         {{WM_COMMAND, IdOther, 0}},
         IdOther},
        {"Escape cancels",
         [](HWND d) {
             pmtest::focusItem(d, IdEntry);
             pmtest::key(VK_ESC);
         },
         {{WM_COMMAND, DID_CANCEL, 0}},
         DID_CANCEL},
        {"Close from the system menu reaches the procedure, then cancels",
         [](HWND d) {
             // Posted, not sent, so the command is handled when the callback runs the queue.
             // Default processing turns it first into WM_CLOSE and then into a DID_CANCEL command,
             // and the procedure sees both.
             WinPostMsg(d, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
         },
         {{WM_CLOSE, 0, 0}, {WM_COMMAND, DID_CANCEL, 0}},
         DID_CANCEL},
        {"Close chosen from the system menu by the pointer and its mnemonic",
         [](HWND d) {
             HWND sys = WinWindowFromID(d, FID_SYSMENU);
             ASSERT_TRUE(sys);
             RECTL r;
             WinQueryWindowRect(sys, &r);
             // A click in the middle of the system menu opens it; the queue must run before the
             // letter is typed, so that the open menu gets the key and takes it as the mnemonic of
             // Close.
             pmtest::click(sys, 1, r.xRight / 2, r.yTop / 2);
             pmtest::runUntilIdle();
             pmtest::type("c");
         },
         {{WM_CLOSE, 0, 0}, {WM_COMMAND, DID_CANCEL, 0}},
         DID_CANCEL},
        {"the window manager's close request reaches the procedure, then cancels",
         [](HWND d) { pmcore::deliverCloseRequest(d); },
         {{WM_CLOSE, 0, 0}, {WM_COMMAND, DID_CANCEL, 0}},
         DID_CANCEL},
        {"a push button's command ends the dialog with its id",
         [](HWND d) { pmtest::clickItem(d, IdOther); },
         {{WM_COMMAND, IdOther, CMDSRC_PUSHBUTTON}},
         IdOther},
        {"Enter in a list box is the list's",
         [](HWND d) {
             // The list needs a line for Enter to act on. The key then arrives as LN_ENTER from
             // the list, and no command of the default button may follow.
             WinSendDlgItemMsg(d, IdList, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)),
                               MPFROMP("line"));
             pmtest::focusItem(d, IdList);
             pmtest::key(VK_NEWLINE);
         },
         {{WM_CONTROL, IdList, LN_ENTER}},
         0},
        {"Enter in an MLE is a new line",
         [](HWND d) {
             // Enter between two letters shows where the key went: the text must become "a\nb",
             // and the expected list is empty because no command may be seen.
             pmtest::focusItem(d, IdMle);
             pmtest::type("a");
             pmtest::key(VK_NEWLINE);
             pmtest::type("b");
         },
         {},
         0},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives as long as the test, so messages of the previous case have to go
        // before the next dialog starts.
        rec.seen.clear();
        std::string mleText;
        pmtest::onDialog(DlgMain, [&](HWND d) {
            c.act(d);
            pmtest::runUntilIdle();
            if (c.result == 0) {
                // Read before the dismissal, because the control is destroyed together with the
                // dialog.
                mleText = pmtest::mleText(pmtest::control(d, IdMle));
                WinDismissDlg(d, 0);
            }
        });
        ULONG result =
            WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, DlgMain, nullptr);
        EXPECT_EQ(result, c.result);
        std::vector<Seen> after;
        // Drops WM_INITDLG and every notification except the list's LN_ENTER, because controls
        // also report things such as focus changes that the cases do not list. A WM_CONTROL from
        // IdEntry is skipped; WM_CONTROL with IdList and LN_ENTER is kept.
        for (const Seen& s : rec.seen)
            if (s.msg != WM_INITDLG &&
                !(s.msg == WM_CONTROL && !(s.id == IdList && s.code == LN_ENTER)))
                after.push_back(s);
        // Push buttons say where a command came from in mp2; the table only names the source
        // for the click, so compare ids and messages.
        ASSERT_EQ(after.size(), c.expected.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].msg, c.expected[i].msg) << "message " << i;
            EXPECT_EQ(after[i].id, c.expected[i].id) << "message " << i;
            // Only for WM_CONTROL does the high half of mp1 hold a notification code, so only
            // there is code compared.
            if (c.expected[i].msg == WM_CONTROL) {
                EXPECT_EQ(after[i].code, c.expected[i].code);
            }
        }
        if (std::string(c.name).find("MLE") != std::string::npos) {
            EXPECT_EQ(mleText, "a\nb");
        }
    }
}

// Tab and Backtab go round the tab stops in template order, past disabled ones.
TEST_F(DialogTest, TabMovesBetweenTabStops)
{
    DlgTemplate t = mainTemplate();
    // Index 2 of mainTemplate. Disabled, it keeps WS_TABSTOP, so Tab has to pass over it because
    // of its state and not its style.
    t.controls[2].style |= WS_DISABLED;                                          // "Other"
    t.controls.push_back(ctl(WC_STATIC, 30, "label", SS_TEXT, 120, 8, 60, 10));  // no tab stop
    registerDialogTemplate(t);
    std::vector<ULONG> forward, backward;
    pmtest::onDialog(DlgMain, [&](HWND d) {
        pmtest::focusItem(d, IdEntry);
        // Four stops remain: entry field, OK, list and MLE. Four Tabs go once round and end on the
        // entry field again, so the Backtab loop starts from the same place and must visit the
        // others in reverse.
        for (int i = 0; i < 4; ++i) {
            pmtest::key(VK_TAB);
            forward.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
        }
        for (int i = 0; i < 4; ++i) {
            pmtest::key(VK_BACKTAB, KC_SHIFT);
            backward.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
        }
        WinDismissDlg(d, DID_OK);
    });
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, DlgMain, nullptr);
    EXPECT_EQ(forward, (std::vector<ULONG>{IdOk, IdList, IdMle, IdEntry}));
    EXPECT_EQ(backward, (std::vector<ULONG>{IdMle, IdList, IdOk, IdEntry}));
}

// The arrow keys move within a group of automatic radio buttons, checking the one they reach,
// passing over a spin button of the group (which keeps the arrows once it has the focus) and a
// label, and never leave the group.
TEST_F(DialogTest, ArrowKeysMoveWithinARadioGroup)
{
    // The first group runs from "One" to just before "Else", whose WS_GROUP begins the next. It
    // holds three radio buttons with a spin button and a label between the first and the second.
    registerDialogTemplate(dialogTemplate(
        DlgMain, "Radios",
        {ctl(WC_BUTTON, IdRadio1, "One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 90, 60, 10),
         ctl(WC_SPINBUTTON, IdSpin, "", SPBS_MASTER | SPBS_NUMERICONLY | WS_TABSTOP, 80, 90, 40,
             12),
         ctl(WC_STATIC, NoFocusId, "minutes", SS_TEXT, 124, 90, 40, 8),
         ctl(WC_BUTTON, IdRadio2, "Two", BS_AUTORADIOBUTTON, 8, 78, 60, 10),
         ctl(WC_BUTTON, IdRadio3, "Three", BS_AUTORADIOBUTTON, 8, 66, 60, 10),
         ctl(WC_BUTTON, IdRadioOther, "Else", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 50, 60,
             10),
         ctl(WC_BUTTON, IdOk, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP, 8, 8, 40,
             14)}));
    std::vector<ULONG> focusAfter;
    std::vector<bool> checks;
    pmtest::onDialog(DlgMain, [&](HWND d) {
        // Checks the button of the other group first. If it is still checked at the end, moving in
        // the first group has cleared marks only within that group.
        WinSendDlgItemMsg(d, IdRadioOther, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        pmtest::focusItem(d, IdRadio1);
        // Starting from "One": Down passes the spin button and the label to "Two", Down goes to
        // "Three", Down wraps to "One", and Up wraps back to "Three".
        for (USHORT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}) {
            pmtest::key(vk);
            focusAfter.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
        }
        for (ULONG id : {IdRadio1, IdRadio2, IdRadio3, IdRadioOther})
            checks.push_back(pmtest::isChecked(d, id));
        WinDismissDlg(d, DID_OK);
    });
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, DlgMain, nullptr);
    EXPECT_EQ(focusAfter, (std::vector<ULONG>{IdRadio2, IdRadio3, IdRadio1, IdRadio3}));
    // Only the last button reached, "Three", is checked in its group, and "Else" has kept its
    // mark.
    EXPECT_EQ(checks, (std::vector<bool>{false, false, true, true}));
}

// A system-modal dialog keeps every other window of the program from input; a dialog it
// opens takes input in front of it.
TEST_F(DialogTest, SystemModalDialogTakesInputBeforeEveryOtherWindow)
{
    registerDialogTemplate(dialogTemplate(
        DlgMain, "Reminder",
        {ctl(WC_BUTTON, IdOk, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 8, 8, 40, 14),
         ctl(WC_BUTTON, IdOther, "More", BS_PUSHBUTTON | WS_TABSTOP, 56, 8, 40, 14)},
        FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_SYSMODAL));
    registerDialogTemplate(dialogTemplate(
        DlgInner, "Editor",
        {ctl(WC_BUTTON, IdOk, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 8, 8, 40, 14)}));
    Owner owner = makeOwner(10);
    Owner other = makeOwner(400);
    clientPresses = 0;
    bool otherEnabled = true;
    ULONG innerResult = 0;
    // Asks the Qt widget behind a window whether it carries the stay-on-top hint; a window without
    // a widget counts as not on top.
    auto onTop = [](HWND h) {
        QWidget* w = pmqt::nativeWidget(h);
        return w && (w->windowFlags() & Qt::WindowStaysOnTopHint);
    };
    bool sysModalOnTop = false, innerOnTop = false, boxOnTop = false;
    // Catches the "More" command before default processing, which would end the dialog with that
    // button's id, and opens the inner dialog instead. Returning true keeps the command from
    // WinDefDlgProc. The inner dialog does not use recordingProc, so its own OK never passes
    // through here.
    rec.hook = [&](HWND d, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == SHORT(IdOther)) {
            pmtest::onDialog(DlgInner, [&](HWND inner) {
                innerOnTop = onTop(inner);
                pmtest::clickItem(inner, IdOk);
                pmtest::runUntilIdle();
            });
            innerResult = WinDlgBox(HWND_DESKTOP, d, WinDefDlgProc, NULLHANDLE, DlgInner, nullptr);
            return true;
        }
        return false;
    };
    ULONG boxResult = 0;
    pmtest::onDialog(DlgMain, [&](HWND d) {
        sysModalOnTop = onTop(d);
        otherEnabled = WinIsWindowEnabled(other.frame) != FALSE;
        // This frame is not the owner, and under an ordinary dialog it would take the click; here
        // the counter has to stay at 0.
        pmtest::click(other.client, 1, 20, 20);
        pmtest::clickItem(d, IdOther);
        pmtest::runUntilIdle();
        pmtest::onModal([&](const pmtest::ModalInfo& box) {
            boxOnTop = onTop(box.hwnd);
            // Enter takes the default button of an MB_YESNO box, which is Yes, hence MBID_YES
            // below.
            pmtest::key(VK_NEWLINE);
            return pmtest::ModalAnswer{};
        });
        boxResult =
            WinMessageBox(HWND_DESKTOP, d, "Sure?", "Question", 0, MB_YESNO | MB_ICONQUESTION);
        WinDismissDlg(d, DID_OK);
    });
    WinDlgBox(HWND_DESKTOP, owner.client, recordingProc, NULLHANDLE, DlgMain, nullptr);
    EXPECT_FALSE(otherEnabled);
    EXPECT_EQ(clientPresses, 0);
    EXPECT_EQ(innerResult, DID_OK) << "a dialog the system-modal one opens must take input";
    EXPECT_EQ(boxResult, MBID_YES) << "a message box it asks must take input";
    EXPECT_TRUE(sysModalOnTop);
    EXPECT_TRUE(innerOnTop) << "a dialog it opens must come in front of it";
    EXPECT_TRUE(boxOnTop) << "a message box it asks must come in front of it";
    EXPECT_TRUE(WinIsWindowEnabled(other.frame));
    EXPECT_TRUE(WinIsWindowEnabled(owner.frame));
}

// Template units follow the dialog font: the same template in a larger font is larger, and a
// control at (0, 0) sits in the inner area, below the title bar.
TEST_F(DialogTest, TemplateUnitsScaleWithTheDialogFont)
{
    std::vector<LONG> widths;
    // The same template is laid out twice, with only the font changed, so any difference in width
    // comes from the font.
    for (const char* font : {"8.Helv", "16.Helv"}) {
        DlgTemplate t =
            dialogTemplate(DlgMain, "Units", {ctl(WC_STATIC, 30, "x", SS_TEXT, 0, 0, 40, 8)});
        t.font = font;
        registerDialogTemplate(t);
        pmtest::onDialog(DlgMain, [&](HWND d) {
            SWP pos;
            WinQueryWindowPos(pmtest::control(d, 30), &pos);
            // The width is the distance between the converted positions 40 and 0, so an offset
            // that the conversion adds to both cancels out.
            EXPECT_EQ(pos.cx, dialogUnitsToPixelsX(font, 40) - dialogUnitsToPixelsX(font, 0))
                << font;
            EXPECT_EQ(pos.cy, dialogUnitsToPixelsY(font, 8)) << font;
            widths.push_back(pos.cx);
            HWND title = WinWindowFromID(d, FID_TITLEBAR);
            ASSERT_TRUE(title);
            SWP tpos;
            WinQueryWindowPos(title, &tpos);
            // y grows upwards in PM: pos.y + pos.cy is the upper edge of the control and tpos.y
            // the lower edge of the title bar, so the first may at most reach the second.
            EXPECT_LE(pos.y + pos.cy, tpos.y) << "the inner area lies below the title bar";
            EXPECT_GT(pos.x, 0) << "the inner area lies inside the border";
            WinDismissDlg(d, DID_OK);
        });
        WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, DlgMain, nullptr);
    }
    ASSERT_EQ(widths.size(), 2u);
    // Text does not grow exactly with the point size, so doubling the font only has to give more
    // than one and a half times the width: from 60 pixels, more than 90.
    EXPECT_GT(widths[1], widths[0] * 3 / 2);
}

// Dialogs are placed like frames, as centring on the desktop does it.
TEST_F(DialogTest, DialogsArePlacedLikeFrames)
{
    registerDialogTemplate(mainTemplate());
    pmtest::onDialog(DlgMain, [&](HWND d) {
        SWP pos;
        WinQueryWindowPos(d, &pos);
        // Half of the space left over: a dialog 400 wide on a screen of 1920 goes to x = 760.
        LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - pos.cx) / 2;
        LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - pos.cy) / 2;
        // With SWP_MOVE alone the two zeros for the size and the null handle for the order are
        // ignored; the comparison of cx below confirms that the size stayed.
        WinSetWindowPos(d, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
        SWP moved;
        WinQueryWindowPos(d, &moved);
        EXPECT_EQ(moved.x, x);
        EXPECT_EQ(moved.y, y);
        EXPECT_EQ(moved.cx, pos.cx);
        WinDismissDlg(d, DID_OK);
    });
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, DlgMain, nullptr);
}
