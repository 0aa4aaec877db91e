// The multi-line entry field as a plain child window: its styles, positions counted in
// characters, the cursor and line queries, the press before a double click, typing, colours
// and a colour dropped on it.
#include "dialog_fixture.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <map>

#include "platform/qt/native.h"

using namespace dlgtest;

namespace {

// Puts WC_MLE fields in a shown host frame, drives them with window messages and simulated input,
// and compares the answers with each other and with the QPlainTextEdit behind the field. The
// fixture opens the session and the frame before each test, and each test then makes its own
// fields. Two globals carry what the window procedures see back to the tests: hostProc counts
// change notifications by field, and subclassProc logs double clicks and presentation parameter
// changes. Both globals outlive a test, so a test that reads one clears it first. Two tests
// compare a pair of fields brought to the same state by different ways.
const char* const HostClass = "MleTestHost";
// MLN_CHANGE notifications by field.
std::map<HWND, int> changes;
MRESULT hostProc(HWND h, ULONG m, MPARAM a, MPARAM b)
{
    // The fields here are all made with id 0, so the id in the low half of the first parameter
    // cannot tell them apart; the count is keyed by the window handle in the second.
    if (m == WM_CONTROL && SHORT2FROMMP(a) == MLN_CHANGE)
        ++changes[HWNDFROMMP(b)];
    return WinDefWindowProc(h, m, a, b);
}

class MleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WinRegisterClass(1, HostClass, hostProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, HostClass, "Host", 0, NULLHANDLE, 0,
                                   &client);
        // The frame has to be shown, not only made: a field gets its editor when its window is
        // shown, and most tests reach for that editor.
        WinSetWindowPos(frame, HWND_TOP, 50, 50, 400, 300,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        pmtest::runUntilIdle();
    }
    HWND makeMle(ULONG style, const char* text = "")
    {
        // The client is the parent and the frame the owner. Fields made here share one place, and
        // HWND_TOP puts the newest above the ones before it.
        HWND mle = WinCreateWindow(client, WC_MLE, text, WS_VISIBLE | style, 0, 0, 300, 200, frame,
                                   HWND_TOP, 0, nullptr, nullptr);
        pmtest::runUntilIdle();
        return mle;
    }
    // A member, so it is constructed before SetUp runs and there is a session by the time the
    // class is registered and the frame made.
    pmtest::Session session;
    HWND frame = NULLHANDLE, client = NULLHANDLE;
};

// Messages a subclass of the MLE saw, with the cursor position when they came.
struct SubclassLog {
    // The procedure WinSubclassWindow returned. subclassProc passes on through it every message it
    // does not keep, so it must be set before the field gets its next message.
    PFNWP old = nullptr;
    // The first value is the message number, or for WM_PRESPARAMCHANGED the attribute's id plus
    // 0x10000; the second is the cursor position.
    std::vector<std::pair<ULONG, LONG>> seen;
    bool passDoubleClick = false;
};
// Global: the subclass stays on the window until the session ends.
SubclassLog theLog;
SubclassLog* const subclassLog = &theLog;

MRESULT subclassProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_BUTTON1DBLCLK || msg == WM_PRESPARAMCHANGED) {
        // The query goes to the same window and so comes back into this procedure. MLM_QUERYSEL is
        // not one of the two logged messages, so it passes straight to the old procedure and the
        // recursion ends there.
        LONG cursor =
            LONG(LONGFROMMR(WinSendMsg(h, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), MPVOID)));
        // The offset keeps attribute ids clear of message numbers, so a test can tell from the one
        // value which kind of entry it has.
        subclassLog->seen.push_back(
            {msg == WM_PRESPARAMCHANGED ? LONGFROMMP(mp1) + 0x10000 : msg, cursor});
        // Answering here without calling the old procedure is what keeps the double click from the
        // field.
        if (msg == WM_BUTTON1DBLCLK && !subclassLog->passDoubleClick)
            return MRFROMLONG(TRUE);
    }
    return subclassLog->old(h, msg, mp1, mp2);
}

}  // namespace

TEST_F(MleTest, StyleBitsTurnOnBorderScrollBarsWrapAndReadOnly)
{
    struct Case {
        const char* name;
        ULONG style;
        bool border, vscroll, hscroll, wrap, readOnly;
    };
    // Each row sets at most one bit and states all five properties, so a bit that also switched on
    // another's feature fails too.
    for (Case c : {Case{"no style bits", 0, false, false, false, false, false},
                   Case{"MLS_BORDER", MLS_BORDER, true, false, false, false, false},
                   Case{"MLS_VSCROLL", MLS_VSCROLL, false, true, false, false, false},
                   Case{"MLS_HSCROLL", MLS_HSCROLL, false, false, true, false, false},
                   Case{"MLS_WORDWRAP", MLS_WORDWRAP, false, false, false, true, false},
                   Case{"MLS_READONLY", MLS_READONLY, false, false, false, false, true}}) {
        SCOPED_TRACE(c.name);
        HWND mle = makeMle(c.style);
        auto* e = pmqt::mleEditor(mle);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->frameShape() != QFrame::NoFrame, c.border);
        EXPECT_EQ(e->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.vscroll);
        EXPECT_EQ(e->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.hscroll);
        EXPECT_EQ(e->lineWrapMode() != QPlainTextEdit::NoWrap, c.wrap);
        EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYREADONLY, MPVOID, MPVOID)) != 0, c.readOnly);
        // The fields would otherwise pile up at the same place in the client.
        WinDestroyWindow(mle);
    }
}

// Positions count characters, so a character outside the basic plane counts once.
TEST_F(MleTest, PositionsAndLinesCountCharacters)
{
    HWND mle = makeMle(0);
    // The characters are a 0, b 1, line break 2, emoji 3, x 4, line break 5 and "last" 6 to 9, so
    // the length is 10. UTF-16 units would give 11 and UTF-8 bytes 13.
    WinSetWindowText(mle, "ab\n\xF0\x9F\x98\x80x\nlast");  // "ab", an emoji and "x", "last"
    EXPECT_EQ(pmtest::mleText(mle), "ab\n\xF0\x9F\x98\x80x\nlast");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID)), 10u);
    struct Row {
        LONG pos;
        LONG line;
    };
    for (Row r : {Row{0, 0}, Row{2, 0}, Row{3, 1}, Row{4, 1}, Row{5, 1}, Row{6, 2}, Row{10, 2}})
        EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_LINEFROMCHAR, MPFROMLONG(r.pos), MPVOID))),
                  r.line)
            << "position " << r.pos;
    for (Row r : {Row{0, 0}, Row{3, 1}, Row{6, 2}})
        EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_CHARFROMLINE, MPFROMLONG(r.line), MPVOID))),
                  r.pos)
            << "line " << r.line;
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_CHARFROMLINE, MPFROMLONG(3), MPVOID))), -1);

    // The anchor is 7 and the cursor 4, a backwards selection. The pair keeps that direction,
    // while MLFQS_MINMAXSEL answers with the smaller end first.
    WinSendMsg(mle, MLM_SETSEL, MPFROMLONG(7), MPFROMLONG(4));
    EXPECT_EQ(pmtest::mleSelection(mle), (std::pair<LONG, LONG>{7, 4}));
    MRESULT minmax = WinSendMsg(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINMAXSEL), MPVOID);
    EXPECT_EQ(SHORT1FROMMR(minmax), 4);
    EXPECT_EQ(SHORT2FROMMR(minmax), 7);
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_CHARFROMLINE, MPFROMLONG(-1), MPVOID))), 3)
        << "line -1 is the cursor's";
}

// The press of button 1 moves the cursor before the double click arrives; a subclass that
// takes the double click keeps it from Qt (no word gets selected).
TEST_F(MleTest, PressMovesTheCursorBeforeTheDoubleClickOfASubclass)
{
    HWND mle = makeMle(0, "first line\nsecond line");
    SubclassLog& log = theLog;
    // The log may hold entries from an earlier test, and its old procedure belonged to that test's
    // field.
    log = SubclassLog{};
    log.old = WinSubclassWindow(mle, subclassProc);
    // "first line" and its line break take positions 0 to 10, so the second line starts at 11 and
    // 13 lies two characters into "second".
    pmtest::doubleClickMleAt(mle, 13);  // in "second"
    pmtest::runUntilIdle();
    ASSERT_EQ(log.seen.size(), 1u);
    // The logged 13 was read while the double click was being handled, so the press had already
    // moved the cursor there.
    EXPECT_EQ(log.seen[0], (std::pair<ULONG, LONG>{WM_BUTTON1DBLCLK, 13}));
    auto sel = pmtest::mleSelection(mle);
    EXPECT_EQ(sel.first, sel.second) << "the double click reached Qt and selected a word";
}

TEST_F(MleTest, TypingEditsAndReadOnlyDoesNot)
{
    HWND mle = makeMle(0, "ab");
    // The click puts the cursor behind "ab", so the typed text is appended.
    pmtest::clickMleAt(mle, 2);
    pmtest::type("cd");
    pmtest::key(VK_NEWLINE);
    pmtest::type("e");
    pmtest::runUntilIdle();
    EXPECT_EQ(pmtest::mleText(mle), "abcd\ne");

    // Lies over the first field, which still exists at the same place.
    HWND fixed = makeMle(MLS_READONLY, "fixed");
    pmtest::clickMleAt(fixed, 5);
    pmtest::type("x");
    EXPECT_EQ(pmtest::mleText(fixed), "fixed");
}

TEST_F(MleTest, ColoursAreIndicesAndADroppedColourIsTaken)
{
    HWND mle = makeMle(0, "text");
    // Setting a colour answers with the colour before it, which for a new field is CLR_DEFAULT.
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_SETTEXTCOLOR, MPFROMLONG(CLR_BLUE), MPVOID))),
              CLR_DEFAULT);
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTCOLOR, MPVOID, MPVOID))), CLR_BLUE);
    WinSendMsg(mle, MLM_SETBACKCOLOR, MPFROMLONG(CLR_YELLOW), MPVOID);
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_QUERYBACKCOLOR, MPVOID, MPVOID))), CLR_YELLOW);

    // Subclassed only now, after the colours set by message, so the log holds nothing but the two
    // drops.
    SubclassLog& log = theLog;
    log = SubclassLog{};
    log.old = WinSubclassWindow(mle, subclassProc);
    EXPECT_TRUE(pmtest::dropColour(mle, CLR_DARKCYAN));
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_QUERYBACKCOLOR, MPVOID, MPVOID))), CLR_DARKCYAN);
    // The third argument makes it the drop that sets the text colour, as Ctrl does in a real one.
    EXPECT_TRUE(pmtest::dropColour(mle, CLR_RED, true));
    EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTCOLOR, MPVOID, MPVOID))), CLR_RED);
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].first, PP_BACKGROUNDCOLORINDEX + 0x10000);
    EXPECT_EQ(log.seen[1].first, PP_FOREGROUNDCOLORINDEX + 0x10000);

    // The colours show: the background of the text area is the dropped one.
    auto* e = pmqt::mleEditor(mle);
    // The point is 5 pixels in from the lower right corner, away from the short text at the top
    // left; with no style bits there is no border or scroll bar there. The mask drops the alpha
    // byte, which QImage sets and the colour table's value need not have.
    QImage shot = e->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() - 5).rgb() & 0xffffff,
              ULONG(colourIndexToRGB(CLR_DARKCYAN)) & 0xffffff);
}

// A field whose window has not been shown yet has no editor; until it is shown it keeps its
// text, selection and read-only state as an editor would, and the editor it gets takes them.
TEST_F(MleTest, AFieldNotYetShownAnswersAsAShownOne)
{
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND hiddenClient = NULLHANDLE;
    HWND hiddenFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, HostClass, "Hidden", 0,
                                          NULLHANDLE, 0, &hiddenClient);
    // Without SWP_SHOW the frame is placed but stays hidden, and the field in it with it, although
    // the field itself has WS_VISIBLE.
    WinSetWindowPos(hiddenFrame, HWND_TOP, 500, 50, 400, 300, SWP_MOVE | SWP_SIZE);
    auto makeIn = [](HWND parent) {
        return WinCreateWindow(parent, WC_MLE, "start", WS_VISIBLE, 0, 0, 300, 200, parent,
                               HWND_TOP, 0, nullptr, nullptr);
    };
    HWND hidden = makeIn(hiddenClient);
    HWND shown = makeIn(client);
    pmtest::runUntilIdle();
    // The native widget exists even for the hidden field; only the editor inside it is put off.
    ASSERT_TRUE(pmqt::nativeWidget(hidden));
    EXPECT_FALSE(pmqt::nativeWidget(hidden)->findChild<QPlainTextEdit*>())
        << "a field made in a hidden window made its editor";
    // Drops whatever making the fields reported, so both counts start from zero.
    changes.clear();

    struct Step {
        const char* name;
        std::function<void(HWND)> apply;
    };
    // The steps build on each other: each starts from the text, selection and read-only state the
    // one before it left. No expected values are written down, since the shown field gives them.
    const std::vector<Step> steps = {
        {"text with every kind of line break and a no-break space",
         [](HWND m) { WinSetWindowText(m, "a\r\nb\rc\u2028d\u2029e\u00a0f \xF0\x9F\x98\x80 g"); }},
        {"a selection made backwards",
         [](HWND m) { WinSendMsg(m, MLM_SETSEL, MPFROMLONG(7), MPFROMLONG(4)); }},
        {"an insertion over the selection",
         [](HWND m) { WinSendMsg(m, MLM_INSERT, MPFROMP("X\r\nY"), MPVOID); }},
        {"a deletion before the cursor",
         [](HWND m) { WinSendMsg(m, MLM_DELETE, MPFROMLONG(1), MPFROMLONG(2)); }},
        {"a deletion around the cursor",
         [](HWND m) {
             // The cursor at 2 lies inside the deleted range, which runs from 1 for 3 characters,
             // up to 4.
             WinSendMsg(m, MLM_SETSEL, MPFROMLONG(2), MPFROMLONG(2));
             WinSendMsg(m, MLM_DELETE, MPFROMLONG(1), MPFROMLONG(3));
         }},
        {"an empty insertion and an empty deletion",
         [](HWND m) {
             // Whether these count as changes is not fixed here, only that both fields treat them
             // alike.
             WinSendMsg(m, MLM_INSERT, MPFROMP(""), MPVOID);
             WinSendMsg(m, MLM_DELETE, MPFROMLONG(2), MPFROMLONG(0));
         }},
        {"a selection past the end and an insertion after a character outside the plane",
         [](HWND m) {
             // 900 is far past the end, so both fields have to bring the anchor back into the text
             // by the same rule.
             WinSendMsg(m, MLM_SETSEL, MPFROMLONG(900), MPFROMLONG(10));
             // Two bytes in UTF-8 but one character, so a field that counted bytes would put the
             // cursor one too far.
             WinSendMsg(m, MLM_INSERT, MPFROMP("\xC3\xA9"), MPVOID);
         }},
        {"read-only", [](HWND m) { WinSendMsg(m, MLM_SETREADONLY, MPFROMLONG(TRUE), MPVOID); }},
    };
    // Everything a program can ask a field by message, as strings so that a mismatch prints
    // readably. The argument -1 asks for the cursor's line and for where that line starts. The
    // count of changes is part of it, so a missing or extra notification fails as well.
    auto state = [](HWND m) {
        auto q = [m](ULONG msg, LONG mp1) {
            return LONG(LONGFROMMR(WinSendMsg(m, msg, MPFROMLONG(mp1), MPVOID)));
        };
        return std::vector<std::string>{pmtest::mleText(m),
                                        std::to_string(q(MLM_QUERYSEL, MLFQS_ANCHORSEL)) + "," +
                                            std::to_string(q(MLM_QUERYSEL, MLFQS_CURSORSEL)),
                                        std::to_string(q(MLM_LINEFROMCHAR, -1)) + " " +
                                            std::to_string(q(MLM_CHARFROMLINE, -1)),
                                        std::to_string(q(MLM_QUERYTEXTLENGTH, 0)) + " " +
                                            std::to_string(q(MLM_QUERYLINECOUNT, 0)),
                                        std::to_string(q(MLM_QUERYREADONLY, 0)),
                                        std::to_string(changes[m])};
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(hidden);
        step.apply(shown);
        EXPECT_EQ(state(hidden), state(shown));
    }
    // Neither the edits nor the queries may have made the editor early, or the comparisons above
    // would have been between two editors.
    EXPECT_FALSE(pmqt::nativeWidget(hidden)->findChild<QPlainTextEdit*>());

    const std::vector<std::string> before = state(hidden);
    // Only SWP_SHOW is given, so the zeros for place and size are ignored.
    WinSetWindowPos(hiddenFrame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW);
    pmtest::runUntilIdle();
    ASSERT_TRUE(pmqt::nativeWidget(hidden)->findChild<QPlainTextEdit*>())
        << "the field has no editor once shown";
    EXPECT_EQ(state(hidden), before) << "the editor took the field as it was, silently";
    EXPECT_EQ(pmtest::mleSelection(hidden), pmtest::mleSelection(shown));
    WinDestroyWindow(hiddenFrame);
}

// The same text set again on a field nobody has edited since leaves it as building the text
// anew does on a field where something was typed and taken out again (the same text, but the
// editor's own history says it was edited): cursor at the start, nothing selected, the view
// at the top left, one change reported, nothing to undo. The untouched field keeps its
// document. Text typed since is replaced.
TEST_F(MleTest, TheSameTextSetAgainLeavesTheFieldAsNewText)
{
    std::string text;
    // Thirty lines, each wider than the field, give both scroll bars a range to move in.
    for (int line = 0; line < 30; ++line)
        text += "line " + std::to_string(line) + " of a text wider than the field is\r\n";
    // The text is written with CR LF but need not read back so; a throwaway field supplies the
    // form to compare with.
    HWND reference = makeMle(0, text.c_str());
    const std::string kept = pmtest::mleText(reference);  // as the editor keeps it
    WinDestroyWindow(reference);
    auto make = [this](LONG x) {
        return WinCreateWindow(client, WC_MLE, "", WS_VISIBLE | MLS_VSCROLL | MLS_HSCROLL, x, 0,
                               180, 120, frame, HWND_TOP, 0, nullptr, nullptr);
    };
    // Side by side, 0 to 180 and 200 to 380, so that a click meant for one cannot land on the
    // other.
    HWND untouched = make(0), edited = make(200);
    pmtest::runUntilIdle();
    auto moveAway = [](HWND m) {
        QPlainTextEdit* e = pmqt::mleEditor(m);
        WinSendMsg(m, MLM_SETSEL, MPFROMLONG(400), MPFROMLONG(410));
        // Scrolled after the selection is set, because moving the cursor can itself scroll the
        // view.
        e->verticalScrollBar()->setValue(12);
        e->horizontalScrollBar()->setValue(30);
    };
    for (HWND m : {untouched, edited})
        WinSetWindowText(m, text.c_str());
    pmtest::clickMleAt(edited, 5);
    pmtest::type("x");
    pmtest::key(VK_BACKSPACE);
    pmtest::runUntilIdle();
    for (HWND m : {untouched, edited})
        moveAway(m);
    // The comparison only means something if the typed character was really taken out again.
    ASSERT_EQ(pmtest::mleText(edited), kept);
    // A document's revision grows with each edit, so the same number later shows that the document
    // was left alone.
    const int untouchedRevision = pmqt::mleEditor(untouched)->document()->revision();

    changes.clear();
    auto state = [](HWND m) {
        QPlainTextEdit* e = pmqt::mleEditor(m);
        auto sel = pmtest::mleSelection(m);
        return std::vector<long>{sel.first,
                                 sel.second,
                                 e->verticalScrollBar()->value(),
                                 e->horizontalScrollBar()->value(),
                                 changes[m],
                                 e->document()->isModified(),
                                 e->document()->isUndoAvailable(),
                                 e->document()->isRedoAvailable()};
    };
    for (HWND m : {untouched, edited})
        WinSetWindowText(m, text.c_str());
    pmtest::runUntilIdle();
    EXPECT_EQ(pmtest::mleText(untouched), kept);
    EXPECT_EQ(state(untouched), state(edited));
    // In order: anchor, cursor, vertical and horizontal scroll, one change, then not modified, no
    // undo and no redo. Without this line two fields wrong in the same way would pass.
    EXPECT_EQ(state(untouched), (std::vector<long>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(pmqt::mleEditor(untouched)->document()->revision(), untouchedRevision)
        << "the untouched field's document was built anew";

    pmtest::clickMleAt(untouched, 3);
    pmtest::type("typed");
    // This is the text that was set last, but the field no longer holds it. Comparing only with
    // the last text set would wrongly leave "typed" in place.
    WinSetWindowText(untouched, text.c_str());
    EXPECT_EQ(pmtest::mleText(untouched), kept) << "what was typed since stayed";
}
