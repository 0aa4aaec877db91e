// List box, value set, entry field and statics inside a dialog.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// Puts a list box, a value set, an entry field, a frame and three static texts in one dialog and
// checks their behaviour through messages, simulated input, drawn pixels and accessibility data.
// ControlTest::SetUp builds the template, and each test opens it with run() and works on the live
// controls inside the callback. Notifications gather in the fixture's record, where
// controlNotices() picks them out by control and code. Window coordinates have their origin at the
// bottom left, so the top row of pixels is yTop - 1.
constexpr ULONG Dlg = 130;
constexpr ULONG IdList = 50, IdValues = 51, IdEntry = 52, IdFrame = 53, IdLeft = 54, IdCentre = 55,
                IdRight = 56;

// Four rows of five columns. The loops over the cells, the item count of 20 and the item index 7
// further down all depend on this shape.
const VSCDATA FourByFive = {sizeof(VSCDATA), 4, 5};

class ControlTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        DlgTemplate t = dialogTemplate(
            Dlg, "Controls",
            {ctl(WC_LISTBOX, IdList, "", LS_HORZSCROLL | WS_TABSTOP | WS_GROUP, 8, 60, 90, 50),
             ctl(WC_VALUESET, IdValues, "", VS_COLORINDEX | WS_TABSTOP | WS_GROUP, 110, 60, 80, 50),
             ctl(WC_ENTRYFIELD, IdEntry, "", ES_MARGIN | WS_TABSTOP | WS_GROUP, 8, 40, 90, 12),
             ctl(WC_STATIC, IdFrame, "", SS_FGNDFRAME, 110, 20, 40, 30),
             ctl(WC_STATIC, IdLeft, "Hi", SS_TEXT | DT_LEFT | DT_VCENTER, 8, 24, 90, 10),
             ctl(WC_STATIC, IdCentre, "Hi", SS_TEXT | DT_CENTER | DT_VCENTER, 8, 14, 90, 10),
             ctl(WC_STATIC, IdRight, "Hi", SS_TEXT | DT_RIGHT | DT_VCENTER, 8, 4, 90, 10),
             ctl(WC_BUTTON, DID_OK, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 160,
                 4, 34, 14)});
        // The indexes follow the order of the list above: 1 is the value set, 3 the frame and 4 to
        // 6 the static texts. A control inserted before them shifts these settings onto the wrong
        // ones. The template holds a pointer to FourByFive, which lives at namespace scope and so
        // outlasts it.
        t.controls[1].ctlData = &FourByFive;
        t.controls[3].presParams = {TemplatePresParam{PP_FOREGROUNDCOLORINDEX, "", CLR_BLUE}};
        for (size_t i = 4; i <= 6; ++i)
            t.controls[i].presParams = {TemplatePresParam{PP_FOREGROUNDCOLORINDEX, "", CLR_RED}};
        registerDialogTemplate(t);
    }
    void run(const std::function<void(HWND)>& act) { runDialog(Dlg, act); }
    // Counts from here are totals since the test began, as nothing in these tests clears the
    // record between steps.
    std::vector<Seen> controlNotices(USHORT id, USHORT code)
    {
        std::vector<Seen> out;
        for (const Seen& s : rec.seen)
            if (s.msg == WM_CONTROL && s.id == id && s.code == code)
                out.push_back(s);
        return out;
    }
};

// Empties the list before filling it, so an empty initializer list just clears it. LIT_END appends
// each line, which keeps the order given.
void fillList(HWND d, std::initializer_list<const char*> lines)
{
    WinSendDlgItemMsg(d, IdList, LM_DELETEALL, MPVOID, MPVOID);
    for (const char* line : lines)
        WinSendDlgItemMsg(d, IdList, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(line));
}

}  // namespace

TEST_F(ControlTest, ListBoxSelectionAndEnter)
{
    run([&](HWND d) {
        fillList(d, {" * one", " - two", " * three"});
        EXPECT_EQ(pmtest::listLines(d, IdList),
                  (std::vector<std::string>{" * one", " - two", " * three"}));
        EXPECT_EQ(pmtest::listSelection(d, IdList), LIT_NONE);
        WinSendDlgItemMsg(d, IdList, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        EXPECT_EQ(pmtest::listSelection(d, IdList), 0);
        pmtest::clickListLine(d, IdList, 2);
        EXPECT_EQ(pmtest::listSelection(d, IdList), 2);
        EXPECT_TRUE(controlNotices(IdList, LN_ENTER).empty());
        pmtest::advance(2000);
        pmtest::doubleClickListLine(d, IdList, 1);
        pmtest::runUntilIdle();
        EXPECT_EQ(pmtest::listSelection(d, IdList), 1);
        EXPECT_EQ(controlNotices(IdList, LN_ENTER).size(), 1u) << "a double click";
        // The list box still has the focus from the double click, so Enter reaches it and the
        // total goes from one to two.
        pmtest::key(VK_NEWLINE);
        EXPECT_EQ(controlNotices(IdList, LN_ENTER).size(), 2u) << "Enter";
        fillList(d, {});
        EXPECT_EQ(pmtest::listSelection(d, IdList), LIT_NONE);
        EXPECT_TRUE(pmtest::listLines(d, IdList).empty());
    });
}

// Rows and columns count from 1, row 1 at the top; the mouse and the arrow keys select.
TEST_F(ControlTest, ValueSetRowsAndColumns)
{
    run([&](HWND d) {
        // The formula gives each of the 20 cells its own colour index, from -4 at (1, 1) to 15 at
        // (4, 5). Cell (2, 3) gets 5 * 2 + 3 - 10 = 3, which is CLR_PINK.
        for (USHORT r = 1; r <= 4; ++r)
            for (USHORT c = 1; c <= 5; ++c)
                WinSendDlgItemMsg(d, IdValues, VM_SETITEM, MPFROM2SHORT(r, c),
                                  MPFROMLONG(5 * r + c - 10));
        // Rows and columns count from 1, so 0, 0 stands for no selection.
        EXPECT_EQ(pmtest::valueSetSelection(d, IdValues), (std::pair<USHORT, USHORT>{0, 0}));
        WinSendDlgItemMsg(d, IdValues, VM_SELECTITEM, MPFROM2SHORT(4, 5), MPVOID);
        EXPECT_EQ(pmtest::valueSetSelection(d, IdValues), (std::pair<USHORT, USHORT>{4, 5}));
        pmtest::clickValueSetItem(d, IdValues, 2, 3);
        EXPECT_EQ(pmtest::valueSetSelection(d, IdValues), (std::pair<USHORT, USHORT>{2, 3}));
        EXPECT_EQ(LONG(LONGFROMMR(
                      WinSendDlgItemMsg(d, IdValues, VM_QUERYITEM, MPFROM2SHORT(2, 3), MPVOID))),
                  CLR_PINK);
        struct Move {
            USHORT vk;
            USHORT row, column;
        };
        // The moves start from the clicked cell (2, 3). The second Up finds the selection already
        // in row 1 and must leave it there, without wrapping to the bottom.
        for (Move m : {Move{VK_UP, 1, 3}, Move{VK_UP, 1, 3}, Move{VK_LEFT, 1, 2},
                       Move{VK_DOWN, 2, 2}, Move{VK_RIGHT, 2, 3}}) {
            pmtest::key(m.vk);
            EXPECT_EQ(pmtest::valueSetSelection(d, IdValues),
                      (std::pair<USHORT, USHORT>{m.row, m.column}))
                << "after key " << m.vk;
        }
        // One click and four of the five keys make five. The Up that stayed in row 1 adds none,
        // and neither does the earlier VM_SELECTITEM.
        EXPECT_EQ(controlNotices(IdValues, VN_SELECT).size(), 5u)
            << "the click and the moves that moved";
        // The selected item's colour is drawn in its cell.
        HWND vs = pmtest::control(d, IdValues);
        MRESULT m = WinSendMsg(vs, VM_QUERYMETRICS, MPVOID, MPVOID);
        RECTL r;
        WinQueryWindowRect(vs, &r);
        // Aims at the middle of cell (2, 3), past an offset of 2 at the left and top. The metrics
        // hold the item width in the low half and the height in the high half. With items 30 wide
        // and 20 high in a window 100 high, x is 2 + 60 + 15 = 77 and y is 100 - 2 - 20 - 10 = 68.
        LONG x = 2 + SHORT1FROMMR(m) * 2 + SHORT1FROMMR(m) / 2,
             y = r.yTop - 2 - SHORT2FROMMR(m) - SHORT2FROMMR(m) / 2;
        EXPECT_EQ(pmtest::pixel(vs, x, y), ULONG(colourIndexToRGB(CLR_PINK)));
    });
}

TEST_F(ControlTest, EntryFieldTextLimitAndReadOnly)
{
    run([&](HWND d) {
        WinSendDlgItemMsg(d, IdEntry, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
        pmtest::typeInto(d, IdEntry, "abcdefg");
        EXPECT_EQ(pmtest::itemText(d, IdEntry), "abcde");
        WinSetDlgItemText(d, IdEntry, "xy");
        EXPECT_EQ(pmtest::itemText(d, IdEntry), "xy");
        // The limit counts characters, also those Qt holds as two UTF-16 units.
        WinSetDlgItemText(d, IdEntry, "");
        // Six characters are typed and five must stay: two emoji, the accented letter, a and b.
        // Those five take seven UTF-16 units, so a limit counted in units would cut the text
        // sooner. The literal is split because a, b and c are hex digits and would otherwise be
        // read as part of the last \x escape.
        pmtest::typeInto(d, IdEntry,
                         "\xF0\x9F\x93\x85\xC3\xA9\xF0\x9F\x93\x85"
                         "abc");
        EXPECT_EQ(pmtest::itemText(d, IdEntry), "\xF0\x9F\x93\x85\xC3\xA9\xF0\x9F\x93\x85"
                                                "ab");
        WinSetDlgItemText(d, IdEntry, "xy");
        WinSendDlgItemMsg(d, IdEntry, EM_SETREADONLY, MPFROMSHORT(TRUE), MPVOID);
        pmtest::typeInto(d, IdEntry, "z");
        EXPECT_EQ(pmtest::itemText(d, IdEntry), "xy");
    });
}

// Long paths fit an entry field that was given no limit.
TEST_F(ControlTest, EntryFieldHoldsALongPathByDefault)
{
    std::string path = "/home/someone/a/rather/long/directory/name/for/sounds/and/more/BELL.WAV";
    run([&](HWND d) {
        WinSetDlgItemText(d, IdEntry, path.c_str());
        EXPECT_EQ(pmtest::itemText(d, IdEntry), path);
    });
}

// A frame draws its outline in the foreground colour; subclassed to paint a picture first and
// pass WM_PAINT on, the picture and the outline both show.
namespace {
// A window procedure is a plain function and cannot capture, so the previous procedure is kept
// here. It has to be set before pictureProc handles its first message.
PFNWP oldFrameProc = nullptr;
MRESULT pictureProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(h, NULLHANDLE, &r);
        WinQueryWindowRect(h, &r);
        WinFillRect(hps, &r, CLR_YELLOW);
        WinEndPaint(hps);
    }
    // Passing the paint on after filling lets the frame draw its outline over the yellow; the
    // other way round the fill would cover it.
    return oldFrameProc(h, msg, mp1, mp2);
}
}  // namespace

TEST_F(ControlTest, SubclassedFramePaintsItsPictureAndTheOutline)
{
    run([&](HWND d) {
        HWND frame = pmtest::control(d, IdFrame);
        oldFrameProc = WinSubclassWindow(frame, pictureProc);
        WinInvalidateRect(frame, nullptr, FALSE);
        pmtest::runUntilIdle();
        RECTL r;
        WinQueryWindowRect(frame, &r);
        EXPECT_EQ(pmtest::pixel(frame, r.xRight / 2, r.yTop / 2),
                  ULONG(colourIndexToRGB(CLR_YELLOW)))
            << "picture";
        EXPECT_EQ(pmtest::pixel(frame, 0, r.yTop / 2), ULONG(colourIndexToRGB(CLR_BLUE)))
            << "left edge";
        EXPECT_EQ(pmtest::pixel(frame, r.xRight / 2, r.yTop - 1), ULONG(colourIndexToRGB(CLR_BLUE)))
            << "top edge";
    });
}

// Static text stands left, centred or right in its rectangle, in its foreground colour.
TEST_F(ControlTest, StaticTextAlignsAsItsStyleSays)
{
    run([&](HWND d) {
        // For each text, the column of its first pixel in exactly the foreground red, or -1 if
        // there is none. Columns are scanned from the left; a hit breaks the inner loop, and found
        // >= 0 then ends the outer one.
        std::vector<LONG> firstInk;
        for (ULONG id : {IdLeft, IdCentre, IdRight}) {
            HWND s = pmtest::control(d, id);
            RECTL r;
            WinQueryWindowRect(s, &r);
            LONG found = -1;
            for (LONG x = 0; x < r.xRight && found < 0; ++x)
                for (LONG y = 0; y < r.yTop; ++y)
                    if (pmtest::pixel(s, x, y) == ULONG(colourIndexToRGB(CLR_RED))) {
                        found = x;
                        break;
                    }
            firstInk.push_back(found);
        }
        ASSERT_EQ(firstInk.size(), 3u);
        EXPECT_GE(firstInk[0], 0) << "no text in the foreground colour";
        EXPECT_LT(firstInk[0], 4);
        // The three rectangles have the same left edge and width and the same text, so only the
        // alignment style can move the ink.
        EXPECT_GT(firstInk[1], firstInk[0] + 20);
        EXPECT_GT(firstInk[2], firstInk[1] + 20);
    });
}

// What a screen reader is told of the controls: roles, the entry field named by the text just
// under it, the value set's items by their colours with the selection, the frame left out.
TEST_F(ControlTest, ControlsDescribeThemselvesToAScreenReader)
{
    run([&](HWND d) {
        // Item -1 asks about the control itself; 0 and up ask about its items.
        auto describe = [&](ULONG id, SHORT item = -1) {
            ACCESSINFO info{};
            EXPECT_TRUE(WinQueryAccessInfo(pmtest::control(d, id), item, &info));
            return info;
        };
        EXPECT_EQ(describe(IdList).role, ACCROLE_LIST);
        ACCESSINFO entry = describe(IdEntry);
        EXPECT_EQ(entry.role, ACCROLE_TEXT);
        // The entry field's lower edge is at 40 and the IdLeft text spans 24 to 34 below it, with
        // the same left edge.
        EXPECT_STREQ(entry.name, "Hi");
        EXPECT_EQ(describe(IdFrame).role, ACCROLE_NONE);
        EXPECT_EQ(describe(IdLeft).role, ACCROLE_STATICTEXT);
        ACCESSINFO ok = describe(DID_OK);
        EXPECT_EQ(ok.role, ACCROLE_PUSHBUTTON);
        EXPECT_STREQ(ok.name, "OK");
        EXPECT_TRUE(ok.state & ACCS_DEFAULT);

        WinSendDlgItemMsg(d, IdValues, VM_SETITEM, MPFROM2SHORT(1, 1), MPFROMLONG(CLR_BLUE));
        WinSendDlgItemMsg(d, IdValues, VM_SETITEM, MPFROM2SHORT(2, 3), MPFROMLONG(CLR_PALEGRAY));
        WinSendDlgItemMsg(d, IdValues, VM_SELECTITEM, MPFROM2SHORT(2, 3), MPVOID);
        ACCESSINFO values = describe(IdValues);
        EXPECT_EQ(values.role, ACCROLE_LIST);
        EXPECT_EQ(values.items, 20);
        EXPECT_STREQ(describe(IdValues, 0).name, "blue");
        // Items count from 0, row by row: (2 - 1) * 5 + (3 - 1) = 7.
        ACCESSINFO selected = describe(IdValues, 7);  // row 2, column 3
        EXPECT_EQ(selected.role, ACCROLE_LISTITEM);
        EXPECT_STREQ(selected.name, "pale gray");
        EXPECT_TRUE(selected.state & ACCS_SELECTED);
        EXPECT_FALSE(describe(IdValues, 0).state & ACCS_SELECTED);
    });
}
