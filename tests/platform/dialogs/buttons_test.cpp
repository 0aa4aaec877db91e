// Buttons: automatic check boxes and radio buttons change before they notify, the second
// press of a double click changes them again with BN_DBLCLICKED, radio groups by WS_GROUP,
// push buttons' commands, disabled buttons, Space.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// Drives one dialog of buttons with simulated mouse and key input and checks what its owner is
// told. registerButtons() supplies the template, and ButtonTest::SetUp installs a hook that
// answers WM_CONTROL by asking the button for its check state at once and storing it in notices.
// The tests act through run(), then compare notices or the final state with what they expect. The
// push button test swaps in a hook of its own, which counts commands instead.
constexpr ULONG Dlg = 110;
constexpr ULONG IdCheck = 30, IdRadioA = 31, IdRadioB = 32, IdRadioC = 33, IdRadioD = 34,
                IdPush = 35;

// WS_GROUP starts a group that runs up to the next control carrying it, so A, B and C exclude one
// another while D stands alone. Moving a control in this list can change which radio buttons clear
// each other.
void registerButtons()
{
    registerDialogTemplate(dialogTemplate(
        Dlg, "Buttons",
        {ctl(WC_BUTTON, IdCheck, "Check", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 8, 96, 80, 10),
         ctl(WC_BUTTON, IdRadioA, "A", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 8, 80, 40, 10),
         ctl(WC_BUTTON, IdRadioB, "B", BS_AUTORADIOBUTTON, 8, 68, 40, 10),
         ctl(WC_BUTTON, IdRadioC, "C", BS_AUTORADIOBUTTON, 8, 56, 40, 10),
         ctl(WC_BUTTON, IdRadioD, "D", BS_AUTORADIOBUTTON | WS_GROUP, 8, 40, 40, 10),
         ctl(WC_BUTTON, IdPush, "Push", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 8, 40, 14),
         ctl(WC_BUTTON, DID_OK, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 150, 8, 40, 14)}));
}

// Each notification with the check state the control had when it was sent.
struct Notice {
    USHORT id;
    USHORT code;
    // Read inside the notification; read after the act, it would show just the final state.
    USHORT checkAtNotice;
    bool operator==(const Notice&) const = default;
};

}  // namespace

class ButtonTest : public DialogTest {
protected:
    std::vector<Notice> notices;
    void SetUp() override
    {
        DialogTest::SetUp();
        registerButtons();
        rec.hook = [this](HWND d, ULONG msg, MPARAM mp1, MPARAM) {
            if (msg == WM_CONTROL) {
                // mp1 carries the control's id in its low half and the notification code in its
                // high half.
                USHORT id = USHORT(SHORT1FROMMP(mp1));
                notices.push_back({id, USHORT(SHORT2FROMMP(mp1)),
                                   USHORT(SHORT1FROMMR(
                                       WinSendDlgItemMsg(d, id, BM_QUERYCHECK, MPVOID, MPVOID)))});
                return true;
            }
            if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == SHORT(IdPush))
                return true;  // the push button does not end the dialog here
            return false;
        };
    }
    void run(const std::function<void(HWND)>& act) { runDialog(Dlg, act); }
};

TEST_F(ButtonTest, AutomaticButtonsChangeBeforeTheyNotifyAndAgainOnTheDoubleClick)
{
    struct Case {
        const char* name;
        ULONG id;
        std::function<void(HWND, ULONG)> act;
        std::vector<Notice> expected;
    };
    const std::vector<Case> cases = {
        {"check box clicked",
         IdCheck,
         [](HWND d, ULONG id) { pmtest::clickItem(d, id); },
         {{IdCheck, BN_CLICKED, 1}}},
        {"check box clicked twice apart",
         IdCheck,
         [](HWND d, ULONG id) {
             pmtest::clickItem(d, id);
             // The pause makes the second press a new click, not a double click: BN_CLICKED comes
             // twice, with state 1 and then 0.
             pmtest::advance(2000);
             pmtest::clickItem(d, id);
         },
         {{IdCheck, BN_CLICKED, 1}, {IdCheck, BN_CLICKED, 0}}},
        {"check box double-clicked",
         IdCheck,
         [](HWND d, ULONG id) { pmtest::doubleClickItem(d, id); },
         {{IdCheck, BN_CLICKED, 1}, {IdCheck, BN_DBLCLICKED, 0}}},
        {"radio button double-clicked",
         IdRadioB,
         [](HWND d, ULONG id) { pmtest::doubleClickItem(d, id); },
         {{IdRadioB, BN_CLICKED, 1}, {IdRadioB, BN_DBLCLICKED, 1}}},
        {"space on the focused check box",
         IdCheck,
         [](HWND d, ULONG id) {
             // The key goes to the window with the focus, so this has to come first.
             pmtest::focusItem(d, id);
             pmtest::key(VK_SPACE);
         },
         {{IdCheck, BN_CLICKED, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook keeps appending through the whole test, so notices left from the previous case
        // would spoil the comparison.
        notices.clear();
        // Each run must start with the box unchecked: the first two cases both expect 1 from their
        // first click on it.
        run([&](HWND d) { c.act(d, c.id); });
        EXPECT_EQ(notices, c.expected);
    }
}

TEST_F(ButtonTest, RadioButtonsCheckOnlyWithinTheirGroup)
{
    std::vector<bool> after;
    // C clears A because they share a group, while D, checked first, keeps its check through both
    // later clicks.
    run([&](HWND d) {
        pmtest::clickItem(d, IdRadioD);
        pmtest::advance(2000);
        pmtest::clickItem(d, IdRadioA);
        pmtest::advance(2000);
        pmtest::clickItem(d, IdRadioC);
        for (ULONG id : {IdRadioA, IdRadioB, IdRadioC, IdRadioD})
            after.push_back(pmtest::isChecked(d, id));
    });
    EXPECT_EQ(after, (std::vector<bool>{false, false, true, true}));
}

TEST_F(ButtonTest, SetCheckAnswersTheOldStateAndDoesNotNotify)
{
    // 9 is neither of the expected answers, so a send that never happened would fail the checks.
    USHORT first = 9, second = 9;
    run([&](HWND d) {
        first = USHORT(
            SHORT1FROMMR(WinSendDlgItemMsg(d, IdCheck, BM_SETCHECK, MPFROMSHORT(1), MPVOID)));
        second = USHORT(
            SHORT1FROMMR(WinSendDlgItemMsg(d, IdCheck, BM_SETCHECK, MPFROMSHORT(0), MPVOID)));
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ButtonTest, PushButtonCommandsAndDisabledButtons)
{
    int pushes = 0;
    rec.hook = [&](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == SHORT(IdPush)) {
            EXPECT_EQ(SHORT1FROMMP(mp2), SHORT(CMDSRC_PUSHBUTTON));
            ++pushes;
            return true;
        }
        return msg == WM_CONTROL;
    };
    bool checkedWhileDisabled = true;
    run([&](HWND d) {
        pmtest::clickItem(d, IdPush);
        pmtest::runUntilIdle();
        // Pressed on the button, released outside it: no command.
        HWND push = pmtest::control(d, IdPush);
        // The release point lies far outside the button, which is 40 by 14 dialog units.
        pmtest::press(push, 1, 5, 5);
        pmtest::release(push, 1, 300, 300);
        pmtest::runUntilIdle();
        WinEnableWindow(push, FALSE);
        WinEnableWindow(pmtest::control(d, IdCheck), FALSE);
        pmtest::advance(2000);
        pmtest::clickItem(d, IdPush);
        pmtest::clickItem(d, IdCheck);
        pmtest::runUntilIdle();
        checkedWhileDisabled = pmtest::isChecked(d, IdCheck);
    });
    // Of three tries only the first counts: not the release outside, nor the click while disabled.
    EXPECT_EQ(pushes, 1);
    EXPECT_FALSE(checkedWhileDisabled);
}
