// What assistive technology sees of a window: WM_QUERYACCESSINFO's default processing, which
// describes a window from its class, style and text, and the notifications handed to the
// driver, which speaks to the screen reader.
#include "platform/core/access.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dialog.h"
#include "platform/core/driver.h"
#include "platform/core/menu_private.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

void copyText(char* to, LONG size, const std::string& from)
{
    std::strncpy(to, from.c_str(), size_t(size) - 1);
    to[size - 1] = 0;
}

bool hasClass(const Window& w, PCSZ name)
{
    return w.windowClass && w.windowClass->name == name;
}

bool isLabel(const Window& w)
{
    return hasClass(w, WC_STATIC) && (w.style & 0x7F) == SS_TEXT && w.visibleFlag();
}

bool overlapsVertically(const RECTL& a, const RECTL& b)
{
    LONG overlap = std::min(a.yTop, b.yTop) - std::max(a.yBottom, b.yBottom);
    return overlap * 2 >= std::min(a.yTop - a.yBottom, b.yTop - b.yBottom);
}

bool overlapsHorizontally(const RECTL& a, const RECTL& b)
{
    LONG overlap = std::min(a.xRight, b.xRight) - std::max(a.xLeft, b.xLeft);
    return overlap * 2 >= std::min(a.xRight - a.xLeft, b.xRight - b.xLeft);
}

// The texts that label a control in a dialog, found by where they stand: the static texts on
// its row left of it (no other control between), with the one just under or over it ("Date of
// Event:" and "month" under the month's field); failing those, the texts right of it on its
// row; failing those, the label of the control made right after it (a radio button without
// text of its own that switches the field beside it).
std::string labelOf(const Window& control, bool followNext = true)
{
    std::vector<Window*> siblings;
    if (Window* parent = findWindow(control.parent))
        for (HWND h : parent->children)
            if (Window* w = findWindow(h); w && w->hwnd != control.hwnd)
                siblings.push_back(w);
    const RECTL& c = control.rect;
    auto blocked = [&](LONG from, LONG to) {  // another control on the row between from and to
        for (Window* w : siblings)
            if (!hasClass(*w, WC_STATIC) && w->visibleFlag() && overlapsVertically(w->rect, c) &&
                w->rect.xLeft >= from && w->rect.xRight <= to)
                return true;
        return false;
    };
    auto joined = [](std::vector<Window*> labels) {
        std::sort(labels.begin(), labels.end(),
                  [](Window* a, Window* b) { return a->rect.xLeft < b->rect.xLeft; });
        std::string text;
        for (Window* w : labels) {
            std::string piece = menu_impl::withoutTilde(w->text);
            while (!piece.empty() && piece.back() == ' ')
                piece.pop_back();
            if (!piece.empty())
                text += (text.empty() ? "" : " ") + piece;
        }
        return text;
    };
    std::vector<Window*> left, right;
    Window* column = nullptr;
    LONG columnGap = c.yTop - c.yBottom + 1;
    for (Window* w : siblings) {
        if (!isLabel(*w))
            continue;
        const RECTL& r = w->rect;
        if (overlapsVertically(r, c)) {
            if (r.xRight <= c.xLeft && !blocked(r.xRight, c.xLeft))
                left.push_back(w);
            else if (r.xLeft >= c.xRight && !blocked(c.xRight, r.xLeft))
                right.push_back(w);
        } else if (overlapsHorizontally(r, c)) {
            LONG gap = r.yTop <= c.yBottom ? c.yBottom - r.yTop : r.yBottom - c.yTop;
            if (gap >= 0 && gap < columnGap) {
                columnGap = gap;
                column = w;
            }
        }
    }
    std::string name = joined(left);
    if (column)
        name += (name.empty() ? "" : " ") + joined({column});
    if (name.empty())
        name = joined(right);
    if (name.empty() && followNext) {
        // The control made next: a dialog's controls are made in order, each below the last.
        Window* parent = findWindow(control.parent);
        auto& order = parent->children;
        auto at = std::find(order.begin(), order.end(), control.hwnd);
        if (at != order.end() && at + 1 != order.end())
            if (Window* next = findWindow(*(at + 1)); next && !hasClass(*next, WC_STATIC))
                name = labelOf(*next, false);
    }
    return name;
}

ULONG buttonRole(ULONG style)
{
    switch (style & 0x0F) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return ACCROLE_CHECKBOX;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return ACCROLE_RADIOBUTTON;
    default:
        return ACCROLE_PUSHBUTTON;
    }
}

void describeWindow(Window& w, ACCESSINFO& info)
{
    std::string name = menu_impl::withoutTilde(w.text);
    if (hasClass(w, WC_FRAME)) {
        info.role = isDialog(w.hwnd) ? ACCROLE_DIALOG : ACCROLE_FRAME;
    } else if (hasClass(w, WC_TITLEBAR)) {
        info.role = ACCROLE_TITLEBAR;
    } else if (hasClass(w, WC_BUTTON)) {
        info.role = buttonRole(w.style);
        info.state |= ACCS_FOCUSABLE;
        if (info.role != ACCROLE_PUSHBUTTON) {
            info.state |= ACCS_CHECKABLE;
            if (SHORT1FROMMR(sendMessage(w.hwnd, BM_QUERYCHECK, MPVOID, MPVOID)))
                info.state |= ACCS_CHECKED;
        } else if (w.style & BS_DEFAULT) {
            info.state |= ACCS_DEFAULT;
        }
        if (name.empty())
            name = labelOf(w);
    } else if (hasClass(w, WC_STATIC)) {
        switch (w.style & 0x7F) {
        case SS_TEXT:
            info.role = ACCROLE_STATICTEXT;
            break;
        case SS_GROUPBOX:
            info.role = ACCROLE_GROUPING;
            break;
        case SS_ICON:
        case SS_BITMAP:
        case SS_SYSICON:
            info.role = ACCROLE_GRAPHIC;
            break;
        default:
            info.role = ACCROLE_NONE;  // a rectangle or frame drawn for looks
        }
    } else if (hasClass(w, WC_ENTRYFIELD) || hasClass(w, WC_MLE)) {
        info.role = ACCROLE_TEXT;
        info.state |= ACCS_FOCUSABLE;
        ULONG readOnly = hasClass(w, WC_MLE) ? MLS_READONLY : ES_READONLY;
        if (w.style & readOnly)
            info.state |= ACCS_READONLY;
        copyText(info.value, ACCESS_VALUE_SIZE, w.text);
        name = labelOf(w);
    } else if (hasClass(w, WC_LISTBOX) || hasClass(w, WC_VALUESET)) {
        info.role = ACCROLE_LIST;
        info.state |= ACCS_FOCUSABLE;
        name = labelOf(w);
    } else if (hasClass(w, WC_SPINBUTTON)) {
        info.role = ACCROLE_SPINBUTTON;
        info.state |= ACCS_FOCUSABLE;
        name = labelOf(w);
    } else if (hasClass(w, WC_MINMAX) || hasClass(w, WC_SIZEBORDER)) {
        info.role = ACCROLE_NONE;
    } else {
        info.role = ACCROLE_CLIENT;
    }
    copyText(info.name, ACCESS_NAME_SIZE, name);
    if (!isInputEnabled(w))
        info.state |= ACCS_DISABLED;
    if (focusState().focus == w.hwnd)
        info.state |= ACCS_FOCUSED;
}

}  // namespace

MRESULT defQueryAccessInfo(HWND hwnd, ULONG, MPARAM mp1, MPARAM mp2)
{
    auto* info = static_cast<PACCESSINFO>(PVOIDFROMMP(mp1));
    SHORT item = SHORT(SHORT1FROMMP(mp2));
    Window* w = findWindow(hwnd);
    if (!w || !info || item >= 0)
        return MRFROMLONG(FALSE);
    describeWindow(*w, *info);
    return MRFROMLONG(TRUE);
}

}  // namespace pmcore

using namespace pmcore;

BOOL WinQueryAccessInfo(HWND hwnd, SHORT item, PACCESSINFO info)
{
    if (!info || !findWindow(hwnd))
        return FALSE;
    std::memset(info, 0, sizeof *info);
    sendMessage(hwnd, WM_QUERYACCESSINFO, MPFROMP(info), MPFROMSHORT(item));
    return TRUE;
}

void WinNotifyAccessible(HWND hwnd, SHORT item, ULONG event)
{
    if (Window* w = findWindow(hwnd); w && hasDriver())
        driver().notifyAccessible(*w, item, event);
}
