// What a control shares with the dialog it sits in, below both the controls and the dialog
// manager: the group of controls it belongs to, and the keys it hands to its owner.
#include "platform/core/dialog.h"
#include "platform/core/window.h"

namespace pmcore {

bool isFrameControlId(ULONG id)
{
    return id >= 0x8000 && id <= 0x800F;
}

std::vector<HWND> groupOf(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    if (!w)
        return {};
    std::vector<HWND> siblings;
    Window* parent = findWindow(w->parent);
    if (!parent)
        return {hwnd};
    for (HWND s : parent->children) {
        Window* c = findWindow(s);
        if (c && !isFrameControlId(c->id))
            siblings.push_back(s);
    }
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != hwnd)
        ++at;
    if (at == siblings.size())
        return {hwnd};
    size_t first = at;
    while (first > 0 && !(WinQueryWindowULong(siblings[first], QWL_STYLE) & WS_GROUP))
        --first;
    size_t end = at + 1;
    while (end < siblings.size() && !(WinQueryWindowULong(siblings[end], QWL_STYLE) & WS_GROUP))
        ++end;
    return std::vector<HWND>(siblings.begin() + first, siblings.begin() + end);
}

MRESULT forwardCharToOwner(HWND control, MPARAM mp1, MPARAM mp2)
{
    HWND owner = WinQueryWindow(control, QW_OWNER);
    if (!owner || owner == HWND_DESKTOP || owner == HWND_OBJECT)
        return MRFROMLONG(FALSE);
    return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

}  // namespace pmcore
