// The seam's dialog and control helpers over the real widgets and the real input path.
#include "platform/seam/dialog_seam.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTextBlock>
#include <gtest/gtest.h>

#include "platform/core/flip.h"
#include "platform/core/modal.h"
#include "platform/core/window.h"
#include "platform/qt/controls_shared.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/native.h"
#include "platform/qt/palette.h"
#include "platform/qt/track.h"

namespace pmtest {
namespace {

// Puts a test in the user's place for dialogs and controls. The hooks queue a handler through
// onModal before the program opens its modal loop; the handler checks that the loop is the
// expected kind and answers it. The control helpers turn an id into a window, work out a point in
// that window's PM coordinates and send input there with click, doubleClick or type from
// pmtest.cpp. Points found through Qt have y running down from the top and pass through pmPointOf,
// which flips them. State is mostly read back with the PM query messages a program would use.
ModalAnswer cancelled()
{
    ModalAnswer a;
    a.cancel = true;
    return a;
}

const char* kindName(ModalKind k)
{
    switch (k) {
    case ModalKind::MessageBox:
        return "a message box";
    case ModalKind::Dialog:
        return "a dialog";
    case ModalKind::FileDialog:
        return "a file dialog";
    case ModalKind::Track:
        return "an outline track";
    }
    return "a modal loop";
}

// A widget's point in its window's PM coordinates.
POINTL pmPointOf(HWND hwnd, QWidget* inner, QPoint local)
{
    // The inner widget must be the window's own widget or lie inside it, since mapTo works only
    // towards an ancestor. The flip needs the window's height because PM counts y up from the
    // bottom edge.
    QWidget* top = pmqt::nativeWidget(hwnd);
    QPoint p = inner == top ? local : inner->mapTo(top, local);
    pmcore::Window* w = pmcore::findWindow(hwnd);
    return pmcore::flipPoint(POINTL{p.x(), p.y()}, w ? w->cy() : 0);
}

void clickAt(HWND hwnd, POINTL p, bool twice)
{
    if (twice)
        doubleClick(hwnd, 1, p.x, p.y);
    else
        click(hwnd, 1, p.x, p.y);
}

POINTL listLinePoint(HWND list, int line)
{
    auto* l = pmqt::controlWidget<QListWidget>(list);
    if (!l || line < 0 || line >= l->count()) {
        ADD_FAILURE() << "list box " << list << " has no line " << line;
        // ADD_FAILURE records the failure without leaving the function, so a point still has to be
        // returned.
        return {0, 0};
    }
    // The rectangle is in viewport coordinates, hence the viewport as the inner widget. Nothing
    // here scrolls, so the line must already be in view for the click to land on it.
    QRect r = l->visualItemRect(l->item(line));
    return pmPointOf(list, l->viewport(), r.center());
}

void clickSpinArrow(HWND spin, bool up, int count)
{
    auto* s = dynamic_cast<QAbstractSpinBox*>(pmqt::nativeWidget(spin));
    if (!s) {
        ADD_FAILURE() << "window " << spin << " is no spin button";
        return;
    }
    // The style can say where the arrows are only from a filled option. initFrom sets just the
    // general state, and the spin box's own initStyleOption is protected, so the spin box fields
    // are set by hand. Both arrows are marked enabled, whatever the current value.
    QStyleOptionSpinBox option;
    option.initFrom(s);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = s->hasFrame();
    QRect r = s->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                         up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, s);
    POINTL p = pmPointOf(spin, s, r.center());
    // The wait also runs timers that fall due, so a count of 3 moves the virtual clock on by 3
    // seconds.
    for (int i = 0; i < count; ++i) {
        // Apart in time, so that no two clicks make a double click.
        advance(1000);
        click(spin, 1, p.x, p.y);
    }
}

}  // namespace

void onDialog(ULONG templateId, std::function<void(HWND)> handler)
{
    onModal([templateId, handler](const ModalInfo& info) {
        if (info.kind != ModalKind::Dialog || info.id != templateId) {
            ADD_FAILURE() << "expected dialog " << templateId << ", got " << kindName(info.kind)
                          << " " << info.id << " \"" << info.caption << "\"";
            // applyAnswer in pmtest.cpp acts on file dialogs and tracks only, so a cancel answer
            // would leave a dialog up; it is dismissed directly instead.
            if (info.kind == ModalKind::Dialog)
                WinDismissDlg(info.hwnd, DID_CANCEL);
            return cancelled();
        }
        handler(info.hwnd);
        // The empty answer does nothing to a dialog: the handler must have ended it by now, or the
        // observer reports it as left unanswered.
        return ModalAnswer{};
    });
}

void onFileDialog(std::function<std::string(const FileDialogView&)> handler)
{
    onModal([handler](const ModalInfo& info) {
        if (info.kind != ModalKind::FileDialog) {
            ADD_FAILURE() << "expected a file dialog, got " << kindName(info.kind) << " \""
                          << info.caption << "\"";
            if (info.kind == ModalKind::Dialog)
                WinDismissDlg(info.hwnd, DID_CANCEL);
            return cancelled();
        }
        // The view is filled before the handler runs, so it shows the dialog as it came up.
        FileDialogView view;
        view.title = info.caption;
        view.style = info.style;
        view.directory = pmqt::fileDialogDirectory();
        view.filter = pmqt::fileDialogFilter();
        view.listed = pmqt::fileDialogListedNames();
        std::string path = handler(view);
        // Qt's dialog answers a missing file to open with a message box of its own, which
        // would wait for a user; a test that gives one is wrong.
        if (!path.empty() && !(info.style & FDS_SAVEAS_DIALOG) &&
            !QFileInfo::exists(QString::fromStdString(path))) {
            ADD_FAILURE() << "the file dialog would refuse " << path << ": there is no such file";
            // An emptied path goes on as a cancel, so the dialog still ends after the failure.
            path.clear();
        }
        // An empty path means cancel. The queue then runs so that the dialog can act on the
        // answer; once the loop has ended, the value returned below is ignored.
        pmqt::answerFileDialog(path.empty(), path);
        runUntilIdle();
        // Still up: the dialog refused the path; it ends cancelled.
        return cancelled();
    });
}

namespace {
void expectTrack(bool cancel, LONG dx, LONG dy, std::function<void(const TRACKINFO&)> see)
{
    onModal([=](const ModalInfo& info) {
        if (info.kind != ModalKind::Track) {
            ADD_FAILURE() << "expected an outline track, got " << kindName(info.kind);
            if (info.kind == ModalKind::Dialog)
                WinDismissDlg(info.hwnd, DID_CANCEL);
            return cancelled();
        }
        // The record is shown before the answer moves anything, so see gets the rectangle the
        // track began with.
        if (see)
            if (pmcore::ModalLoop* loop = pmcore::currentModalLoop(); loop && loop->data)
                see(*static_cast<const TRACKINFO*>(loop->data));
        // The cancel returned after this counts only if the track is still running, as
        // Observer::entered checks loop.ended first.
        pmqt::answerTrack(cancel, dx, dy);
        return cancelled();
    });
}
}  // namespace

void onTrack(LONG dx, LONG dy, std::function<void(const TRACKINFO&)> see)
{
    expectTrack(false, dx, dy, see);
}
void onTrackCancelled(std::function<void(const TRACKINFO&)> see)
{
    expectTrack(true, 0, 0, see);
}

HWND control(HWND dialog, ULONG id)
{
    HWND h = WinWindowFromID(dialog, id);
    if (!h)
        ADD_FAILURE() << "no control " << id << " in window " << dialog;
    return h;
}

void clickItem(HWND dialog, ULONG id)
{
    if (HWND h = control(dialog, id)) {
        RECTL r;
        WinQueryWindowRect(h, &r);
        // The rectangle is relative to the window itself, with left and bottom at 0, so half of
        // right and top is the middle: (100, 15) for a control of 200 by 30.
        click(h, 1, r.xRight / 2, r.yTop / 2);
    }
}

void doubleClickItem(HWND dialog, ULONG id)
{
    if (HWND h = control(dialog, id)) {
        RECTL r;
        WinQueryWindowRect(h, &r);
        doubleClick(h, 1, r.xRight / 2, r.yTop / 2);
    }
}

void focusItem(HWND dialog, ULONG id)
{
    if (HWND h = control(dialog, id)) {
        // The focus is set by a call, not by a click. Running the queue lets the focus messages be
        // handled before a key follows.
        WinSetFocus(HWND_DESKTOP, h);
        runUntilIdle();
    }
}

void typeInto(HWND dialog, ULONG id, const std::string& text)
{
    // type sends its keys to whichever window has the focus, so this must come first. Nothing here
    // clears the old text.
    focusItem(dialog, id);
    type(text);
    runUntilIdle();
}

void clickListLine(HWND dialog, ULONG id, int line)
{
    if (HWND h = control(dialog, id))
        clickAt(h, listLinePoint(h, line), false);
}

void doubleClickListLine(HWND dialog, ULONG id, int line)
{
    if (HWND h = control(dialog, id))
        clickAt(h, listLinePoint(h, line), true);
}

void spinUp(HWND dialog, ULONG id, int count)
{
    if (HWND h = control(dialog, id))
        clickSpinArrow(h, true, count);
}

void spinDown(HWND dialog, ULONG id, int count)
{
    if (HWND h = control(dialog, id))
        clickSpinArrow(h, false, count);
}

void clickValueSetItem(HWND dialog, ULONG id, USHORT row, USHORT column)
{
    HWND h = control(dialog, id);
    if (!h)
        return;
    RECTL r;
    WinQueryWindowRect(h, &r);
    // Ask the control for its cell size and find the cell's middle from the top left.
    MRESULT metrics = WinSendMsg(h, VM_QUERYMETRICS, MPVOID, MPVOID);
    LONG cw = SHORT1FROMMR(metrics), ch = SHORT2FROMMR(metrics);
    // Rows and columns count from 1, and 2 pixels are left out at the left and top edges. With
    // cells 20 wide, column 3 gives 2 + 40 + 10 = 52; with yTop 100 and cells 10 high, row 2 gives
    // 100 - 2 - 10 - 5 = 83.
    LONG x = 2 + cw * (column - 1) + cw / 2;
    LONG y = r.yTop - 2 - ch * (row - 1) - ch / 2;
    advance(1000);
    click(h, 1, x, y);
}

POINTL mlePointOf(HWND mle, LONG position)
{
    auto* e = pmqt::mleEditor(mle);
    if (!e) {
        ADD_FAILURE() << "window " << mle << " is no MLE";
        return {0, 0};
    }
    QString t = e->toPlainText();
    QTextCursor c(e->document());
    // QTextCursor counts UTF-16 units, where a character outside the Basic Multilingual Plane
    // takes two, so the position is converted against the text first.
    c.setPosition(int(pmqt::utf16IndexOf(t, position)));
    QRect r = e->cursorRect(c);
    // One pixel right of the caret's middle falls on the character after the position, so the
    // click resolves to this position and not the one before it.
    return pmPointOf(mle, e->viewport(), QPoint(r.center().x() + 1, r.center().y()));
}

void clickMleAt(HWND mle, LONG position)
{
    clickAt(mle, mlePointOf(mle, position), false);
}
void doubleClickMleAt(HWND mle, LONG position)
{
    clickAt(mle, mlePointOf(mle, position), true);
}

bool isChecked(HWND dialog, ULONG id)
{
    // A three-state button in its indeterminate state counts as checked too, since any state but 0
    // does.
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

bool isEnabled(HWND dialog, ULONG id)
{
    return WinIsWindowEnabled(control(dialog, id)) != FALSE;
}

std::string itemText(HWND dialog, ULONG id)
{
    // Text beyond 4095 bytes is cut; the zeroed buffer gives an empty string when nothing is
    // written.
    char buffer[4096] = {0};
    WinQueryDlgItemText(dialog, id, sizeof buffer, buffer);
    return buffer;
}

LONG spinValue(HWND dialog, ULONG id)
{
    // The -1 stays if the control writes no value. A text length of 0 asks for the value as a LONG
    // rather than as a string, and SPBQ_DONOTUPDATE keeps the query from changing the control.
    LONG value = -1;
    WinSendDlgItemMsg(dialog, id, SPBM_QUERYVALUE, MPFROMP(&value),
                      MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return value;
}

std::string spinText(HWND dialog, ULONG id)
{
    return itemText(dialog, id);
}

std::vector<std::string> listLines(HWND dialog, ULONG id)
{
    std::vector<std::string> lines;
    HWND h = control(dialog, id);
    SHORT count = SHORT1FROMMR(WinSendMsg(h, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < count; ++i) {
        char buffer[1024] = {0};
        WinSendMsg(h, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(i), sizeof buffer), MPFROMP(buffer));
        lines.push_back(buffer);
    }
    return lines;
}

SHORT listSelection(HWND dialog, ULONG id)
{
    // The search starts at the top, so with several lines selected this is the first of them.
    return SHORT1FROMMR(
        WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), MPVOID));
}

std::pair<USHORT, USHORT> valueSetSelection(HWND dialog, ULONG id)
{
    MRESULT r = WinSendDlgItemMsg(dialog, id, VM_QUERYSELECTEDITEM, MPVOID, MPVOID);
    return {USHORT(SHORT1FROMMR(r)), USHORT(SHORT2FROMMR(r))};
}

std::string mleText(HWND mle)
{
    // One byte more than the text leaves room for the terminator: 5 characters need 6 bytes, and
    // the resize below cuts the string back to the 5 copied.
    std::string text(size_t(WinQueryWindowTextLength(mle)) + 1, '\0');
    LONG n = WinQueryWindowText(mle, LONG(text.size()), text.data());
    text.resize(size_t(n));
    return text;
}

std::pair<LONG, LONG> mleSelection(HWND mle)
{
    // Anchor and cursor are asked for separately to keep the direction: a selection made backwards
    // has its anchor after its cursor.
    return {LONG(LONGFROMMR(WinSendMsg(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL), MPVOID))),
            LONG(LONGFROMMR(WinSendMsg(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), MPVOID)))};
}

std::vector<std::string> fontPaletteEntries(int points)
{
    return pmqt::fontPaletteEntries(points);
}
std::vector<LONG> colourPaletteEntries()
{
    return pmqt::colourPaletteEntries();
}

bool dropFont(HWND hwnd, const std::string& fontText)
{
    bool ok = pmqt::dropFontOn(hwnd, fontText);
    // The drop's result is kept while the queue runs, so what the drop posted is handled before
    // the test looks.
    runUntilIdle();
    return ok;
}

bool dropColour(HWND hwnd, LONG index, bool ctrl)
{
    bool ok = pmqt::dropColourOn(hwnd, index, ctrl);
    runUntilIdle();
    return ok;
}

}  // namespace pmtest
