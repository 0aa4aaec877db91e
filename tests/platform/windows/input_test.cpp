// PM's mouse message sequences made from presses, releases and moves, and WM_CHAR.
#include "fixture.h"
#include "platform/core/modal.h"

using namespace pltest;

namespace {

// Feeds simulated mouse and keyboard input to windows of the recording class and compares the
// messages they get with the expected sequences. The tests let the queue run idle and clear the
// log before they act, so that messages from creating the windows stay out of the comparison.
// Sequences are filtered by the button messages listed here, which leaves out moves and paints.
// Whether two presses make a double click depends on time and place, so tests move the clock to
// keep presses apart or to set the gap between them.
const std::vector<ULONG> ButtonMessages = {
    WM_BUTTON1DOWN,        WM_BUTTON1UP,        WM_BUTTON1CLICK,       WM_BUTTON1DBLCLK,
    WM_BUTTON1MOTIONSTART, WM_BUTTON1MOTIONEND, WM_BUTTON2DOWN,        WM_BUTTON2UP,
    WM_BUTTON2CLICK,       WM_BUTTON2DBLCLK,    WM_BUTTON2MOTIONSTART, WM_BUTTON2MOTIONEND,
    WM_BUTTON3DOWN,        WM_BUTTON3UP,        WM_BUTTON3CLICK,       WM_BUTTON3DBLCLK,
    WM_BUTTON3MOTIONSTART, WM_BUTTON3MOTIONEND,
};

// The messages of button n (1-3) as PM numbers them: DOWN, UP, DBLCLK step by 3; the
// click / motion messages by 3 from their own base.
struct ButtonIds {
    ULONG down, up, dblclk, click, motionStart, motionEnd;
};
ButtonIds idsOf(int button)
{
    // Button 3 gives d = 6, so its down message is WM_BUTTON1DOWN + 6; button 1 gives 0 and keeps
    // the base numbers.
    ULONG d = ULONG(button - 1) * 3;
    return ButtonIds{WM_BUTTON1DOWN + d,  WM_BUTTON1UP + d,          WM_BUTTON1DBLCLK + d,
                     WM_BUTTON1CLICK + d, WM_BUTTON1MOTIONSTART + d, WM_BUTTON1MOTIONEND + d};
}

}  // namespace

TEST_F(LayerTest, MouseSequencesForClickDoubleClickAndDragOnEveryButton)
{
    HWND w = makeTopLevel(100, 100, 200, 150);
    pmtest::runUntilIdle();
    for (int button = 1; button <= 3; ++button) {
        ButtonIds m = idsOf(button);
        struct Case {
            const char* name;
            std::function<void()> act;
            std::vector<ULONG> expected;
        };
        // Built anew for each button, as the expected lists hold that button's numbers. The second
        // press of a double click arrives as dblclk in place of down, and its release brings up
        // without another click. A drag ends with motionEnd and brings no click at all.
        const std::vector<Case> cases = {
            {"click", [&] { pmtest::click(w, button, 20, 30); }, {m.down, m.up, m.click}},
            {"double click",
             [&] { pmtest::doubleClick(w, button, 20, 30); },
             {m.down, m.up, m.click, m.dblclk, m.up}},
            {"drag",
             [&] { pmtest::drag(w, button, 20, 30, 60, 70); },
             {m.down, m.motionStart, m.up, m.motionEnd}},
            {"two clicks too far apart in time",
             [&] {
                 pmtest::click(w, button, 20, 30);
                 // 600 ms is past the double-click time, so the second press is a plain down
                 // again.
                 pmtest::advance(600);
                 pmtest::click(w, button, 20, 30);
             },
             {m.down, m.up, m.click, m.down, m.up, m.click}},
            {"two clicks too far apart in place",
             [&] {
                 pmtest::click(w, button, 20, 30);
                 // The clock is not advanced here: the step from x = 20 to x = 40 alone must
                 // prevent the double click.
                 pmtest::click(w, button, 40, 30);
             },
             {m.down, m.up, m.click, m.down, m.up, m.click}},
            {"triple click: the third press is a new first",
             [&] {
                 pmtest::doubleClick(w, button, 20, 30);
                 // A dblclk uses up the pair, so this press counts as a first one although it has
                 // the same place and no advance before it.
                 pmtest::click(w, button, 20, 30);
             },
             {m.down, m.up, m.click, m.dblclk, m.up, m.down, m.up, m.click}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("button ") + std::to_string(button) + ", " + c.name);
            pmtest::advance(1000);  // no double click with the case before
            recorder().log.clear();
            c.act();
            std::vector<ULONG> got = recorder().messagesOf(w, ButtonMessages);
            EXPECT_EQ(got, c.expected) << messageList(got);
        }
    }
}

TEST_F(LayerTest, MousePositionIsInClientCoordinatesWithYUp)
{
    HWND w = makeTopLevel(100, 100, 200, 150);
    HWND child = makeChild(w, 1, 50, 40, 100, 80);
    pmtest::runUntilIdle();
    recorder().log.clear();
    pmtest::click(child, 1, 7, 70);  // near the child's top edge
    ASSERT_FALSE(recorder().log.empty());
    // The press has to be the very first entry; a message logged ahead of it would fail the checks
    // below.
    const Received& down = recorder().log.front();
    EXPECT_EQ(down.hwnd, child);
    EXPECT_EQ(down.msg, WM_BUTTON1DOWN);
    // Relative to the child that was hit: in the parent's coordinates the same point would be (57,
    // 110).
    EXPECT_EQ(SHORT1FROMMP(down.mp1), 7);
    EXPECT_EQ(SHORT2FROMMP(down.mp1), 70);
    POINTL p;
    WinQueryPointerPos(HWND_DESKTOP, &p);
    // The origins of window and child add up to (157, 210) on the desktop.
    EXPECT_EQ(p.x, 100 + 50 + 7);
    EXPECT_EQ(p.y, 100 + 40 + 70) << "the pointer position is on the desktop, y up";
}

TEST_F(LayerTest, DoubleClickIsRecognisedWhenTheFirstPressRanAModalLoop)
{
    HWND w = makeTopLevel(100, 100, 200, 150);
    pmtest::runUntilIdle();
    // The first press runs a loop until the button is released, as outline tracking does.
    pmcore::ModalLoop track;
    track.kind = pmcore::ModalKind::Track;
    bool tracked = false;
    // Does not return until the button is up again: the loop calls the onModal callback, its
    // release reaches the WM_BUTTON1UP handler, and that ends the loop. The up message is thus
    // handled while the down message is still in progress.
    recorder().handlers[WM_BUTTON1DOWN] = [&](HWND, MPARAM, MPARAM) {
        tracked = true;
        pmcore::runModalLoop(track);
        return MRVOID;
    };
    recorder().handlers[WM_BUTTON1UP] = [&](HWND, MPARAM, MPARAM) {
        pmcore::endModalLoop(track, TRUE);
        return MRVOID;
    };
    pmtest::onModal([&](const pmtest::ModalInfo&) {
        // Puts the second press 200 ms after the first, soon enough for a double click.
        pmtest::advance(200);
        pmtest::release(w, 1, 20, 30);
        return pmtest::ModalAnswer{};
    });
    recorder().log.clear();
    pmtest::press(w, 1, 20, 30);
    // Without the loop the sequence below would be an ordinary double click and prove nothing
    // about tracking.
    ASSERT_TRUE(tracked);
    pmtest::click(w, 1, 20, 30);
    std::vector<ULONG> got = recorder().messagesOf(w, ButtonMessages);
    EXPECT_EQ(got, (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK,
                                       WM_BUTTON1DBLCLK, WM_BUTTON1UP}))
        << messageList(got);
}

TEST_F(LayerTest, DisabledWindowsTakeNoInput)
{
    HWND w = makeTopLevel(100, 100, 200, 150);
    HWND child = makeChild(w, 1, 10, 10, 50, 50);
    pmtest::runUntilIdle();
    // Disables just the parent; the child itself stays enabled and must still get nothing.
    WinEnableWindow(w, FALSE);
    recorder().log.clear();
    pmtest::click(child, 1, 5, 5);
    EXPECT_TRUE(recorder().messagesOf(child, ButtonMessages).empty())
        << "a child of a disabled window takes no clicks";
    WinEnableWindow(w, TRUE);
    // Keeps this click from pairing with the refused one: a plain click gives down, up and click,
    // hence 3, while a second click of a pair would give just dblclk and up.
    pmtest::advance(1000);
    pmtest::click(child, 1, 5, 5);
    EXPECT_EQ(recorder().messagesOf(child, ButtonMessages).size(), 3u);
}

TEST_F(LayerTest, KeysReachTheFocusWindowAsCharMessagesAndGoOnToTheOwner)
{
    HWND w = makeTopLevel(100, 100, 200, 150);
    HWND child = makeChild(w, 1, 10, 10, 50, 50);
    pmtest::runUntilIdle();
    WinSetFocus(HWND_DESKTOP, child);
    // Cleared after the focus change, so that its messages are not in the log that is read below.
    recorder().log.clear();
    pmtest::key(VK_ESC);
    pmtest::type("a");
    std::vector<Received> childChars, ownerChars;
    // Key releases are skipped, which leaves one record per key and window. Whatever did not go to
    // the child is counted for the owner, as w is the one other window here.
    for (const Received& r : recorder().log)
        if (r.msg == WM_CHAR && !(SHORT1FROMMP(r.mp1) & KC_KEYUP))
            (r.hwnd == child ? childChars : ownerChars).push_back(r);
    ASSERT_EQ(childChars.size(), 2u);
    EXPECT_TRUE(SHORT1FROMMP(childChars[0].mp1) & KC_VIRTUALKEY);
    // The virtual key is in the high half of mp2, the character in the low half.
    EXPECT_EQ(SHORT2FROMMP(childChars[0].mp2), VK_ESC);
    EXPECT_TRUE(SHORT1FROMMP(childChars[1].mp1) & KC_CHAR);
    EXPECT_EQ(SHORT1FROMMP(childChars[1].mp2), 'a');
    EXPECT_EQ(ownerChars.size(), 2u) << "default processing passes WM_CHAR to the owner";
}
