// The list box (WC_LISTBOX) over a Qt list: single selection, a horizontal scroll bar with
// LS_HORZSCROLL. Handles LM_INSERTITEM, LM_DELETEITEM, LM_DELETEALL, LM_QUERYITEMCOUNT,
// LM_SELECTITEM, LM_QUERYSELECTION, LM_QUERYITEMTEXT, LM_QUERYITEMTEXTLENGTH, LM_SETITEMTEXT,
// LM_SETTOPINDEX, LM_QUERYTOPINDEX; reports LN_SELECT, and LN_ENTER for Enter and a double
// click.
#include <QListWidget>
#include <QScrollBar>
#include <cstring>

#include "platform/core/window.h"
#include "platform/qt/controls_shared.h"

namespace pmqt {
namespace {

QListWidget* list(HWND hwnd)
{
    return controlWidget<QListWidget>(hwnd);
}

MRESULT onCreate(HWND hwnd, MPARAM mp2)
{
    QListWidget* l = list(hwnd);
    auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
    ULONG style = cs ? cs->flStyle : 0;
    l->setSelectionMode((style & LS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                 : QAbstractItemView::SingleSelection);
    // Without LS_HORZSCROLL the bar is off altogether, so a long row gives no sign that it runs
    // past the edge.
    l->setHorizontalScrollBarPolicy((style & LS_HORZSCROLL) ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setUniformItemSizes(true);
    applyWindowFont(hwnd);
    // This is the one source of LN_SELECT: a change of current row by the user or by setCurrentRow
    // goes out through it, unless a handler blocks the list's signals first.
    QObject::connect(l, &QListWidget::currentRowChanged, l,
                     [hwnd](int) { notifyOwner(hwnd, LN_SELECT); });
    return MRFROMLONG(FALSE);
}

MRESULT onInsert(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    QListWidget* l = list(hwnd);
    SHORT where = SHORT1FROMMP(mp1);
    QString text = QString::fromUtf8(static_cast<const char*>(PVOIDFROMMP(mp2))
                                         ? static_cast<const char*>(PVOIDFROMMP(mp2))
                                         : "");
    // Appending is the default. LIT_END stays here, and so does an index past the end: 7 in a list
    // of 3 gives row 3.
    int row = l->count();
    if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
        row = 0;
        // A linear search that counts on the list already being in that order. Ascending, "Banana"
        // into "apple", "cherry" passes row 0 and stops at row 1. Equal texts don't stop it, so a
        // duplicate lands after those already there.
        while (row < l->count()) {
            int cmp = QString::compare(l->item(row)->text(), text, Qt::CaseInsensitive);
            if (where == LIT_SORTASCENDING ? cmp > 0 : cmp < 0)
                break;
            ++row;
        }
    } else if (where >= 0 && where < l->count()) {
        row = where;
    } else if (where != LIT_END && where >= l->count()) {
        row = l->count();
    }
    // Filling the list must not look like a selection to the owner. Only the widget's own signals
    // are blocked; its model still tells the view about the new row.
    QSignalBlocker quiet(l);
    l->insertItem(row, text);
    return MRFROMSHORT(USHORT(row));
}

MRESULT onSelect(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    QListWidget* l = list(hwnd);
    SHORT index = SHORT1FROMMP(mp1);
    bool on = SHORT1FROMMP(mp2) != 0;
    // Tested before the range check, which would refuse it as a negative index.
    if (index == LIT_NONE) {
        QSignalBlocker quiet(l);
        l->clearSelection();
        // clearSelection leaves the current row alone. Without this reset, selecting the same row
        // again would be no change and send no LN_SELECT.
        l->setCurrentRow(-1);
        return MRFROMLONG(TRUE);
    }
    if (index < 0 || index >= l->count())
        return MRFROMLONG(FALSE);
    if (on) {
        // Signals stay on, so the owner gets LN_SELECT, but only if the row wasn't current
        // already.
        l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        l->scrollToItem(l->item(index));
    } else {
        l->item(index)->setSelected(false);
    }
    return MRFROMLONG(TRUE);
}

MRESULT onQuerySelection(HWND hwnd, MPARAM mp1)
{
    QListWidget* l = list(hwnd);
    SHORT after = SHORT1FROMMP(mp1);
    // Passing the last answer back walks the selection: with rows 1 and 4 selected, LIT_FIRST
    // gives 1, 1 gives 4, and 4 gives LIT_NONE.
    for (int row = (after == LIT_FIRST ? 0 : after + 1); row < l->count(); ++row)
        if (l->item(row)->isSelected())
            return MRFROMSHORT(USHORT(row));
    return MRFROMSHORT(USHORT(LIT_NONE));
}

MRESULT onQueryItemText(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    QListWidget* l = list(hwnd);
    int row = SHORT1FROMMP(mp1);
    USHORT size = USHORT(SHORT2FROMMP(mp1));
    char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
    // A zero size must stop here: size - 1 would be -1, a huge size_t, and the copy would no
    // longer be bounded.
    if (row < 0 || row >= l->count() || !buffer || size == 0)
        return MRFROMSHORT(0);
    std::string text = fromQt(l->item(row)->text());
    // One byte is kept for the terminator: 12 bytes of text with size 10 copy 9, and 9 is
    // returned.
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return MRFROMSHORT(USHORT(n));
}

MRESULT onChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = USHORT(SHORT1FROMMP(mp1));
    USHORT vk = USHORT(SHORT2FROMMP(mp2));
    // Enter is reported on the press alone, but its release is consumed too, so neither half
    // reaches the Qt list.
    if ((flags & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER)) {
        if (!(flags & KC_KEYUP))
            notifyOwner(hwnd, LN_ENTER);
        return MRFROMLONG(TRUE);
    }
    return charToNative(hwnd, mp1, mp2, true, true);
}

}  // namespace

MRESULT listBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QListWidget* l = list(hwnd);
    // The handlers use list(hwnd) untested; this check covers them.
    if (!l)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE:
        return onCreate(hwnd, mp2);
    case WM_BUTTON1DBLCLK: {
        // The list gets the click before the owner hears LN_ENTER. The list isn't touched after
        // the notification.
        MRESULT r = mouseToNative(hwnd, msg, mp1, mp2);
        notifyOwner(hwnd, LN_ENTER);
        return r;
    }
    case WM_CHAR:
        return onChar(hwnd, mp1, mp2);
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_WANTENTER | DLGC_WANTARROWS);
    case LM_INSERTITEM:
        return onInsert(hwnd, mp1, mp2);
    case LM_DELETEITEM: {
        // takeItem hands the item over, hence the delete. Signals stay on, so removing the current
        // row can send LN_SELECT.
        int row = SHORT1FROMMP(mp1);
        if (row >= 0 && row < l->count())
            delete l->takeItem(row);
        return MRFROMSHORT(USHORT(l->count()));
    }
    case LM_DELETEALL: {
        QSignalBlocker quiet(l);
        l->clear();
        return MRFROMLONG(TRUE);
    }
    case LM_QUERYITEMCOUNT:
        return MRFROMSHORT(USHORT(l->count()));
    case LM_SELECTITEM:
        return onSelect(hwnd, mp1, mp2);
    case LM_QUERYSELECTION:
        return onQuerySelection(hwnd, mp1);
    case LM_QUERYITEMTEXT:
        return onQueryItemText(hwnd, mp1, mp2);
    case LM_QUERYITEMTEXTLENGTH: {
        int row = SHORT1FROMMP(mp1);
        // LIT_ERROR tells a missing row from an empty text, whose length is 0.
        if (row < 0 || row >= l->count())
            return MRFROMSHORT(USHORT(LIT_ERROR));
        // Counted in bytes without the terminator, so LM_QUERYITEMTEXT needs a size one larger to
        // return it whole.
        return MRFROMSHORT(USHORT(fromQt(l->item(row)->text()).size()));
    }
    case LM_SETITEMTEXT: {
        int row = SHORT1FROMMP(mp1);
        if (row < 0 || row >= l->count())
            return MRFROMLONG(FALSE);
        l->item(row)->setText(QString::fromUtf8(static_cast<const char*>(PVOIDFROMMP(mp2))));
        return MRFROMLONG(TRUE);
    }
    case LM_SETTOPINDEX: {
        int row = SHORT1FROMMP(mp1);
        if (row >= 0 && row < l->count())
            l->scrollToItem(l->item(row), QAbstractItemView::PositionAtTop);
        return MRFROMLONG(TRUE);
    }
    case LM_QUERYTOPINDEX: {
        // The top row is whichever item lies just inside the view's corner; an empty list has none
        // there and gives LIT_NONE.
        QListWidgetItem* top = l->itemAt(2, 2);
        return MRFROMSHORT(USHORT(top ? l->row(top) : LIT_NONE));
    }
    default:
        return nativeDefProc(hwnd, msg, mp1, mp2);
    }
}

void registerListBox()
{
    pmcore::registerClass(pmcore::WindowClass{WC_LISTBOX, listBoxProc, 0, 0});
    registerNativeClass(WC_LISTBOX,
                        [](HWND, QWidget* parent) -> QWidget* { return new QListWidget(parent); });
}

}  // namespace pmqt
