// The dialog manager: dialogs built from templates, their modal loop, the owner disabled while
// they are up, and the default dialog procedure with its keyboard interface.
#include "platform/core/dialog.h"

#include <cstring>
#include <map>

#include "platform/core/driver.h"
#include "platform/core/modal.h"
#include "platform/core/table.h"
#include "platform/core/window.h"

namespace pmcore {
namespace {

// WinLoadDlg adds a dialog's record and WM_DESTROY in WinDefDlgProc erases it. The record links
// the calls that load, run and dismiss the dialog.
std::map<HWND, DialogRecord>& dialogs()
{
    static std::map<HWND, DialogRecord> table;
    return table;
}

ULONG styleOf(HWND hwnd)
{
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

bool canTakeFocus(HWND hwnd)
{
    // This looks at neither WS_TABSTOP nor the kind of control, so a visible, enabled label
    // passes; callers that must skip labels test for that themselves.
    Window* w = findWindow(hwnd);
    return w && isOnScreen(*w) && isInputEnabled(*w);
}

// The dialog's controls in tab order (z-order from the top, as they were created).
std::vector<HWND> controlsOf(HWND dialog)
{
    // The list is a copy, so callers can send messages while walking it. Frame controls are left
    // out, and an unknown dialog gives an empty list.
    std::vector<HWND> out;
    Window* d = findWindow(dialog);
    if (!d)
        return out;
    for (HWND child : d->children) {
        Window* c = findWindow(child);
        if (c && !isFrameControlId(c->id))
            out.push_back(child);
    }
    return out;
}

// Builds the PRESPARAMS block of a control's template parameters: font texts with their
// terminating zero, colours as a LONG.
std::vector<BYTE> presParamBlock(const std::vector<TemplatePresParam>& params)
{
    // The block is a ULONG byte count followed by the entries, each an id, a value size and the
    // value with no padding. With four-byte ULONGs the font text "8.Helv" takes 8 + 7 = 15 bytes,
    // so the count is 15 and the block 19 bytes long.
    std::vector<BYTE> entries;
    for (const TemplatePresParam& p : params) {
        std::vector<BYTE> value;
        if (p.id == PP_FONTNAMESIZE) {
            value.assign(p.text.begin(), p.text.end());
            value.push_back(0);
        } else {
            value.resize(sizeof(LONG));
            std::memcpy(value.data(), &p.value, sizeof(LONG));
        }
        ULONG header[2] = {p.id, ULONG(value.size())};
        const BYTE* h = reinterpret_cast<const BYTE*>(header);
        entries.insert(entries.end(), h, h + sizeof(header));
        entries.insert(entries.end(), value.begin(), value.end());
    }
    // An empty result tells createControls to pass a null pointer instead of a block with no
    // entries.
    if (entries.empty())
        return {};
    std::vector<BYTE> block(sizeof(ULONG));
    ULONG cb = ULONG(entries.size());
    std::memcpy(block.data(), &cb, sizeof(ULONG));
    block.insert(block.end(), entries.begin(), entries.end());
    return block;
}

// Pixels of a template rectangle: both edges are scaled, so that neighbouring controls meet
// exactly as they do in dialog units.
RECTL scaleRect(const std::string& font, LONG x, LONG y, LONG cx, LONG cy)
{
    // A control at x 10 with width 20 ends where its neighbour at x 30 begins: both convert the
    // number 30. Scaling the width by itself could round differently.
    RECTL r;
    r.xLeft = dialogUnitsToPixelsX(font, x);
    r.xRight = dialogUnitsToPixelsX(font, x + cx);
    r.yBottom = dialogUnitsToPixelsY(font, y);
    r.yTop = dialogUnitsToPixelsY(font, y + cy);
    return r;
}

// Adds the frame flags implied by FS_ style bits to those the template names. WinLoadDlg later
// reads FCF_SYSMODAL from the result to decide whether the dialog is system modal.
ULONG frameFlagsOf(const DlgTemplate& t)
{
    ULONG flags = t.frameFlags;
    if (t.style & FS_DLGBORDER)
        flags |= FCF_DLGBORDER;
    if (t.style & FS_SYSMODAL)
        flags |= FCF_SYSMODAL;
    if (t.style & FS_BORDER)
        flags |= FCF_BORDER;
    if (t.style & FS_SIZEBORDER)
        flags |= FCF_SIZEBORDER;
    return flags;
}

void createControls(HWND dialog, const DlgTemplate& t, const RECTL& inner)
{
    for (const DlgControlTemplate& c : t.controls) {
        RECTL r = scaleRect(t.font, c.x, c.y, c.cx, c.cy);
        // The block must outlive the WinCreateWindow call below, which is given a pointer into it.
        std::vector<BYTE> pres = presParamBlock(c.presParams);
        // Placing each control at HWND_BOTTOM puts it behind the earlier ones, so the template's
        // order becomes the z-order that controlsOf reads as tab order. The dialog is both parent
        // and owner, so it gets the controls' notifications.
        WinCreateWindow(dialog, c.className, c.text.c_str(), c.style, inner.xLeft + r.xLeft,
                        inner.yBottom + r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, dialog,
                        HWND_BOTTOM, c.id, const_cast<void*>(c.ctlData),
                        pres.empty() ? nullptr : pres.data());
    }
}

HWND firstTabStop(HWND dialog)
{
    for (HWND c : controlsOf(dialog))
        if ((styleOf(c) & WS_TABSTOP) && canTakeFocus(c))
            return c;
    // Without a usable tab stop, the first control that can take the focus will do.
    for (HWND c : controlsOf(dialog))
        if (canTakeFocus(c))
            return c;
    return NULLHANDLE;
}

// Disables the top-level windows a dialog must keep from input: the one that holds its owner,
// or for a system-modal dialog every other top-level window of the program.
void disableOthers(DialogRecord& rec, HWND owner)
{
    std::vector<HWND> candidates;
    if (rec.systemModal) {
        // The children are copied first, because disabling a window runs window procedures while
        // the list is being walked.
        for (HWND child : desktopWindow().children)
            candidates.push_back(child);
    } else if (owner != NULLHANDLE && owner != HWND_DESKTOP && owner != HWND_OBJECT) {
        candidates.push_back(topLevelOf(owner));
    }
    for (HWND top : candidates) {
        Window* w = findWindow(top);
        // Windows that are already disabled are neither touched nor recorded. If dialog B has
        // disabled A and a system-modal dialog C then opens over B, C records B but not A, and A
        // stays disabled when C ends.
        if (!w || top == rec.hwnd || !w->enabledFlag())
            continue;
        WinEnableWindow(top, FALSE);
        rec.disabledByDialog.push_back(top);
    }
}

void enableOthers(DialogRecord& rec)
{
    // A window may have been destroyed while the dialog was up. Clearing the list afterwards means
    // that a later call from WM_DESTROY does not enable the same windows again.
    for (HWND top : rec.disabledByDialog)
        if (findWindow(top))
            WinEnableWindow(top, TRUE);
    rec.disabledByDialog.clear();
}

void clickButton(HWND button)
{
    WinSendMsg(button, BM_CLICK, MPFROMSHORT(TRUE), MPVOID);
}

ULONG dlgCode(HWND hwnd)
{
    return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID));
}

// The controls are asked for their current state, so the button that reports itself as the default
// now is found; a hidden or disabled one does not count.
HWND defaultButton(HWND dialog)
{
    for (HWND c : controlsOf(dialog))
        if ((dlgCode(c) & DLGC_DEFAULT) && canTakeFocus(c))
            return c;
    return NULLHANDLE;
}

// Enter: the push button with the focus, else the default push button.
bool pressEnter(HWND dialog, HWND focus)
{
    // With the focus on something else, such as an entry field, Enter falls through to the default
    // button. False means that no button took the key.
    if (focus && isDialogControl(focus) && (dlgCode(focus) & DLGC_PUSHBUTTON)) {
        clickButton(focus);
        return true;
    }
    if (HWND def = defaultButton(dialog)) {
        clickButton(def);
        return true;
    }
    return false;
}

// Tab and the arrows: focus to the next item; an arrow onto an automatic radio button checks it.
// The arrows pass over the labels of the group, which take no focus, and over the controls that
// keep the arrows for themselves (a spin button beside its radio button): those are reached
// with Tab, and once there the arrows turn them, so stopping on one would leave the radio
// buttons after it out of reach.
bool moveFocus(HWND dialog, HWND focus, ULONG code)
{
    // The focus may sit in a window nested inside a control. The loop climbs to the direct child
    // of the dialog, the level at which WinEnumDlgItem knows its items.
    HWND from = (focus && WinIsChild(focus, dialog) && focus != dialog) ? focus : NULLHANDLE;
    while (from && WinQueryWindow(from, QW_PARENT) != dialog)
        from = WinQueryWindow(from, QW_PARENT);
    bool arrow = code == EDI_NEXTGROUPITEM || code == EDI_PREVGROUPITEM;
    // With no focus inside the dialog, whatever key was pressed goes to the first tab stop.
    HWND to = WinEnumDlgItem(dialog, from, from ? code : EDI_FIRSTTABITEM);
    auto passedOver = [](HWND h) { return (dlgCode(h) & (DLGC_WANTARROWS | DLGC_STATIC)) != 0; };
    // In a group of radio button, label, spin button and radio button, Down from the first passes
    // two items and stops on the last. The group's size bounds the steps, so a group with nothing
    // else to stop on ends the search.
    for (size_t passed = 0, n = arrow && from ? groupOf(from).size() : 0;
         to && to != from && passedOver(to) && passed < n; ++passed)
        to = WinEnumDlgItem(dialog, to, code);
    // Having nowhere else to go still counts as using the key; false is returned when no item was
    // found at all.
    if (!to || to == from || (arrow && from && passedOver(to)))
        return to != NULLHANDLE;
    // The focus moves before the click, so the button already has it when its click is handled.
    WinSetFocus(HWND_DESKTOP, to);
    // The low four bits of a button's style hold its type. A radio button of another type gets the
    // focus but is not checked here.
    if (arrow && (dlgCode(to) & DLGC_RADIOBUTTON) && (styleOf(to) & 0x0F) == BS_AUTORADIOBUTTON)
        clickButton(to);
    return true;
}

MRESULT onDialogChar(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = USHORT(SHORT1FROMMP(mp1));
    USHORT vk = USHORT(SHORT2FROMMP(mp2));
    // FALSE means the key was not used, and WinDefDlgProc then decides whether the frame gets it.
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
        return MRFROMLONG(FALSE);
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    switch (vk) {
    case VK_TAB:
        return MRFROMLONG(moveFocus(dialog, focus, EDI_NEXTTABITEM));
    case VK_BACKTAB:
        return MRFROMLONG(moveFocus(dialog, focus, EDI_PREVTABITEM));
    case VK_RIGHT:
    case VK_DOWN:
        return MRFROMLONG(moveFocus(dialog, focus, EDI_NEXTGROUPITEM));
    case VK_LEFT:
    case VK_UP:
        return MRFROMLONG(moveFocus(dialog, focus, EDI_PREVGROUPITEM));
    case VK_NEWLINE:
    case VK_ENTER:
        return MRFROMLONG(pressEnter(dialog, focus));
    case VK_ESC:
        // Esc is sent as a command instead of dismissing directly, so the dialog's own procedure
        // can handle or refuse the cancel. No cancel button has to exist.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return MRFROMLONG(TRUE);
    default:
        return MRFROMLONG(FALSE);
    }
}

MRESULT callFrame(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // frameProc is the procedure that WinLoadDlg replaced when it subclassed the frame. Until it
    // is stored, and once the record is gone, default window processing takes the message.
    DialogRecord* rec = findDialog(dialog);
    if (rec && rec->frameProc)
        return rec->frameProc(dialog, msg, mp1, mp2);
    return WinDefWindowProc(dialog, msg, mp1, mp2);
}

// The focus goes back to the control that had it when the dialog was left (for a nested
// dialog or message box), as it does on PM, not to the dialog window itself.
MRESULT onActivate(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    DialogRecord* rec = findDialog(dialog);
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // On leaving, the focus is noted before the frame handles the message, while it is still on
    // one of the dialog's controls.
    if (rec && !SHORT1FROMMP(mp1) && focus && focus != dialog && WinIsChild(focus, dialog))
        rec->lastFocus = focus;
    MRESULT r = callFrame(dialog, WM_ACTIVATE, mp1, mp2);
    // The frame's procedure can run code that destroys the dialog, so the record is looked up
    // again instead of using the old pointer.
    rec = findDialog(dialog);
    if (rec && SHORT1FROMMP(mp1)) {
        focus = WinQueryFocus(HWND_DESKTOP);
        bool inside = focus && focus != dialog && WinIsChild(focus, dialog);
        // A control inside the dialog that already has the focus keeps it. The remembered one is
        // used if it still belongs to this dialog and can take the focus.
        if (!inside && rec->lastFocus && WinIsChild(rec->lastFocus, dialog) &&
            canTakeFocus(rec->lastFocus))
            WinSetFocus(HWND_DESKTOP, rec->lastFocus);
    }
    return r;
}

// Keys of the frame itself (Alt and F10 for its menus) go on to the frame's procedure; other
// keys the dialog does not use stop here: they are not its owner's.
bool isFrameKey(MPARAM mp1, MPARAM mp2)
{
    USHORT flags = USHORT(SHORT1FROMMP(mp1));
    USHORT vk = USHORT(SHORT2FROMMP(mp2));
    return (flags & KC_ALT) || ((flags & KC_VIRTUALKEY) && (vk == VK_F10 || vk == VK_ALT));
}

}  // namespace

// Gives null for a window that is not a dialog. The pointer holds until the dialog's WM_DESTROY
// erases the record, so look it up again after a call that can run window procedures.
DialogRecord* findDialog(HWND hwnd)
{
    return entryOf(dialogs(), hwnd);
}

bool isDialog(HWND hwnd)
{
    return findDialog(hwnd) != nullptr;
}

bool isDialogControl(HWND hwnd)
{
    // Direct children count; a window nested inside a control does not.
    Window* w = findWindow(hwnd);
    return w && isDialog(w->parent) && !isFrameControlId(w->id);
}

HWND dialogOf(HWND hwnd)
{
    // The search starts with the window itself, so a dialog handle gives itself, and a window
    // inside nested dialogs gives the innermost.
    for (HWND h = hwnd; h && h != HWND_DESKTOP && h != HWND_OBJECT;
         h = WinQueryWindow(h, QW_PARENT))
        if (isDialog(h))
            return h;
    return NULLHANDLE;
}

bool ownedBySystemModal(HWND hwnd)
{
    // Climbs from each top-level window to its owner. The limit of 64 steps ends the walk if the
    // owners form a ring.
    for (int depth = 0; hwnd && hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT && depth < 64;
         ++depth) {
        HWND top = topLevelOf(hwnd);
        if (!top)
            return false;
        // loop is set while WinProcessDlg runs the dialog, so a system-modal dialog that is merely
        // loaded does not count.
        if (DialogRecord* rec = findDialog(top); rec && rec->systemModal && rec->loop)
            return true;
        hwnd = WinQueryWindow(top, QW_OWNER);
    }
    return false;
}

}  // namespace pmcore

using namespace pmcore;

HWND WinEnumDlgItem(HWND dialog, HWND item, ULONG code)
{
    std::vector<HWND> all = controlsOf(dialog);
    if (all.empty())
        return NULLHANDLE;
    auto tabStop = [](HWND h) { return (styleOf(h) & WS_TABSTOP) && canTakeFocus(h); };
    auto indexOf = [&](HWND h) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == h)
                return long(i);
        return -1L;
    };
    long n = long(all.size());
    switch (code) {
    case EDI_FIRSTTABITEM:
        for (HWND h : all)
            if (tabStop(h))
                return h;
        return NULLHANDLE;
    case EDI_LASTTABITEM:
        for (long i = n - 1; i >= 0; --i)
            if (tabStop(all[i]))
                return all[i];
        return NULLHANDLE;
    case EDI_NEXTTABITEM:
    case EDI_PREVTABITEM: {
        long at = indexOf(item);
        long step = code == EDI_NEXTTABITEM ? 1 : -1;
        for (long k = 1; k <= n; ++k) {
            // An item that is not in the list starts just outside it, so next finds index 0 and
            // previous the last one. The ends wrap: with four controls, next from index 3 gives 4
            // % 4 = 0, and previous from 0 gives -1, which becomes 3.
            long i = ((at < 0 ? (step > 0 ? -1 : 0) : at) + step * k) % n;
            if (i < 0)
                i += n;
            // Tab goes to the group's checked radio button rather than to its first.
            HWND h = all[i];
            if (tabStop(h))
                return h;
        }
        // The last round of the loop tests the item itself, so this line is reached when the
        // dialog has no usable tab stop.
        return item;
    }
    case EDI_FIRSTGROUPITEM:
    case EDI_LASTGROUPITEM:
    case EDI_NEXTGROUPITEM:
    case EDI_PREVGROUPITEM: {
        std::vector<HWND> group = groupOf(item);
        if (group.empty())
            return NULLHANDLE;
        if (code == EDI_FIRSTGROUPITEM)
            return group.front();
        if (code == EDI_LASTGROUPITEM)
            return group.back();
        long m = long(group.size());
        long at = 0;
        for (long i = 0; i < m; ++i)
            if (group[i] == item)
                at = i;
        long step = code == EDI_NEXTGROUPITEM ? 1 : -1;
        for (long k = 1; k <= m; ++k) {
            // The added m keeps the index from going negative: in a group of three, previous from
            // index 0 gives (-1 + 3) % 3 = 2. Unlike Tab, group movement does not ask for
            // WS_TABSTOP.
            long i = ((at + step * k) % m + m) % m;
            if (canTakeFocus(group[i]))
                return group[i];
        }
        return item;
    }
    default:
        return NULLHANDLE;
    }
}

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE, ULONG id, PVOID createParams)
{
    // The control classes must be registered before createControls makes windows of them.
    registerControlClasses();
    const DlgTemplate* t = findDialogTemplate(id);
    if (!t)
        return NULLHANDLE;
    ULONG flags = frameFlagsOf(*t);
    // The frame is created hidden whatever the template says, so that it does not show while it is
    // still being sized and filled.
    HWND dialog = WinCreateStdWindow(parent ? parent : HWND_DESKTOP,
                                     (t->style & ~WS_VISIBLE) | FS_NOBYTEALIGN, &flags, nullptr,
                                     t->title.c_str(), 0, NULLHANDLE, 0, nullptr);
    if (!dialog)
        return NULLHANDLE;
    WinSetOwner(dialog, owner);
    WinSetWindowUShort(dialog, QWS_ID, USHORT(id));
    if (!t->font.empty())
        WinSetPresParam(dialog, PP_FONTNAMESIZE, ULONG(t->font.size() + 1),
                        const_cast<char*>(t->font.c_str()));

    DialogRecord rec;
    rec.hwnd = dialog;
    rec.templateId = id;
    rec.systemModal = (flags & FCF_SYSMODAL) != 0;
    // The record goes in before the controls are created, so that isDialog and isDialogControl
    // already answer for them during their creation.
    dialogs()[dialog] = rec;

    // The template's size is the inner area; the frame grows around it by its controls.
    RECTL inner = scaleRect(t->font, 0, 0, t->cx, t->cy);
    // WinCalcFrameRect widens the inner area to the whole frame. If 0,0 to 200,100 grows to -4,-4
    // to 204,124, the window is 208 by 128.
    RECTL frameRect = inner;
    WinCalcFrameRect(dialog, &frameRect, FALSE);
    RECTL place = scaleRect(t->font, t->x, t->y, 0, 0);
    WinSetWindowPos(dialog, NULLHANDLE, place.xLeft, place.yBottom,
                    frameRect.xRight - frameRect.xLeft, frameRect.yTop - frameRect.yBottom,
                    SWP_MOVE | SWP_SIZE);
    // Moves the inner area into coordinates counted from the frame's lower left corner; in that
    // example it becomes 4,4 to 204,104, and the controls are placed from 4,4.
    RECTL innerInFrame = {inner.xLeft - frameRect.xLeft, inner.yBottom - frameRect.yBottom,
                          inner.xRight - frameRect.xLeft, inner.yTop - frameRect.yBottom};
    createControls(dialog, *t, innerInFrame);

    // The dialog procedure is installed after the controls exist, so it can reach them in
    // WM_INITDLG. Without a procedure of its own the dialog gets WinDefDlgProc.
    dialogs()[dialog].frameProc = WinSubclassWindow(dialog, proc ? proc : WinDefDlgProc);
    HWND focus = firstTabStop(dialog);
    // The procedure is told which control will get the focus; a nonzero answer means it has set
    // the focus itself.
    BOOL procSetFocus = LONGFROMMR(WinSendMsg(dialog, WM_INITDLG, MPFROMHWND(focus), createParams));
    // The procedure may have destroyed the dialog during WM_INITDLG, or just the control chosen
    // for the focus, which is why both handles are checked again.
    if (!findWindow(dialog))
        return NULLHANDLE;
    if (!procSetFocus && focus && findWindow(focus))
        WinSetFocus(HWND_DESKTOP, focus);
    if (t->style & WS_VISIBLE)
        WinShowWindow(dialog, TRUE);
    return dialog;
}

ULONG WinProcessDlg(HWND dialog)
{
    DialogRecord* rec = findDialog(dialog);
    if (!rec)
        return DID_ERROR;
    // A dialog dismissed before its loop starts, for instance during WM_INITDLG, gives its result
    // at once and disables nothing.
    if (rec->dismissed)
        return rec->result;
    HWND owner = WinQueryWindow(dialog, QW_OWNER);
    disableOthers(*rec, owner);

    Window* w = findWindow(dialog);
    // The focus is read before the dialog is activated, since activation can move it; a control
    // chosen during WM_INITDLG then gets it back.
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // A dialog that belongs to a running system-modal dialog is put in front in the same way, even
    // if it is not system modal itself.
    driver().setModalFront(*w, rec->systemModal || ownedBySystemModal(owner));
    WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    if (focus && WinIsChild(focus, dialog))
        WinSetFocus(HWND_DESKTOP, focus);
    else if (HWND first = firstTabStop(dialog))
        WinSetFocus(HWND_DESKTOP, first);

    ModalLoop loop;
    loop.kind = ModalKind::Dialog;
    loop.hwnd = dialog;
    loop.owner = owner;
    loop.id = rec->templateId;
    char title[256] = {0};
    WinQueryWindowText(dialog, sizeof(title), title);
    loop.caption = title;
    loop.cancelResult = DID_CANCEL;
    loop.systemModal = rec->systemModal;
    // The record points at a local variable, through which WinDismissDlg and WM_DESTROY end the
    // loop. The pointer must be cleared before this function returns.
    rec->loop = &loop;
    ULONG result = runModalLoop(loop);

    // The dialog can be destroyed while the loop runs. WM_DESTROY has then enabled the other
    // windows and erased the record, which leaves just the result to return.
    rec = findDialog(dialog);
    if (!rec)
        return result;
    rec->loop = nullptr;
    // A second WinProcessDlg call for this window returns the stored result and starts no new
    // loop.
    rec->dismissed = true;
    rec->result = result;
    // The owner takes input again before the dialog goes, so that activation returns to it.
    enableOthers(*rec);
    // The window is hidden, not destroyed, so the caller can still read its controls; WinDlgBox
    // destroys it afterwards.
    if (findWindow(dialog))
        WinShowWindow(dialog, FALSE);
    if (owner && owner != HWND_DESKTOP && findWindow(owner))
        WinSetActiveWindow(HWND_DESKTOP, topLevelOf(owner));
    return result;
}

BOOL WinDismissDlg(HWND dialog, ULONG result)
{
    DialogRecord* rec = findDialog(dialog);
    if (!rec)
        return FALSE;
    // The result is stored in either case. With a running loop, WinProcessDlg wakes up and does
    // the hiding; without one the dialog is hidden here and a later WinProcessDlg finds the
    // result.
    rec->dismissed = true;
    rec->result = result;
    if (rec->loop)
        endModalLoop(*rec->loop, result);
    else
        WinShowWindow(dialog, FALSE);
    return TRUE;
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE resources, ULONG id,
                PVOID createParams)
{
    HWND dialog = WinLoadDlg(parent, owner, proc, resources, id, createParams);
    if (!dialog)
        return DID_ERROR;
    ULONG result = WinProcessDlg(dialog);
    // WinProcessDlg leaves the window in place, so it is destroyed here, after the result has been
    // taken.
    WinDestroyWindow(dialog);
    return result;
}

MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return MRFROMLONG(FALSE);
    // The id is taken as unsigned: 40000 stays 40000 and does not become negative on its way to
    // the result.
    case WM_COMMAND:
        // A command left to default processing ends the dialog with the command's id.
        WinDismissDlg(dialog, USHORT(SHORT1FROMMP(mp1)));
        return MRVOID;
    case WM_CLOSE:
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return MRVOID;
    case WM_SYSCOMMAND:
        // Closing runs in stages, SC_CLOSE to WM_CLOSE to WM_COMMAND with DID_CANCEL to
        // WinDismissDlg. The messages are sent to the dialog, so its own procedure can step in at
        // each of them.
        if (USHORT(SHORT1FROMMP(mp1)) == SC_CLOSE) {
            WinSendMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
            return MRVOID;
        }
        return callFrame(dialog, msg, mp1, mp2);
    case WM_CHAR:
        if (LONGFROMMR(onDialogChar(dialog, mp1, mp2)))
            return MRFROMLONG(TRUE);
        return isFrameKey(mp1, mp2) ? callFrame(dialog, msg, mp1, mp2) : MRFROMLONG(FALSE);
    case WM_ACTIVATE:
        return onActivate(dialog, mp1, mp2);
    case WM_DESTROY: {
        // The frame goes first because callFrame finds its procedure in the record, which is
        // erased below.
        MRESULT r = callFrame(dialog, msg, mp1, mp2);
        if (DialogRecord* rec = findDialog(dialog)) {
            enableOthers(*rec);
            // A loop still running for the dialog is ended, so WinProcessDlg returns DID_ERROR
            // instead of waiting for a window that is gone.
            if (rec->loop)
                endModalLoop(*rec->loop, DID_ERROR);
            dialogs().erase(dialog);
        }
        return r;
    }
    default:
        return callFrame(dialog, msg, mp1, mp2);
    }
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HWND item = WinWindowFromID(dialog, id);
    return item ? WinSendMsg(item, msg, mp1, mp2) : MRVOID;
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text)
{
    HWND item = WinWindowFromID(dialog, id);
    return item ? WinSetWindowText(item, text) : FALSE;
}

ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG cchBuffer, PSZ buffer)
{
    HWND item = WinWindowFromID(dialog, id);
    // A missing item leaves an empty string in the buffer, so the caller does not read old
    // contents.
    if (!item) {
        if (buffer && cchBuffer > 0)
            buffer[0] = 0;
        return 0;
    }
    return ULONG(WinQueryWindowText(item, cchBuffer, buffer));
}

BOOL WinSetDlgItemShort(HWND dialog, ULONG id, USHORT value, BOOL isSigned)
{
    // The value 65535 is written as "-1" when signed and as "65535" when not.
    std::string text = isSigned ? std::to_string(SHORT(value)) : std::to_string(value);
    return WinSetDlgItemText(dialog, id, text.c_str());
}

BOOL WinQueryDlgItemShort(HWND dialog, ULONG id, SHORT* result, BOOL isSigned)
{
    char buffer[32] = {0};
    WinQueryDlgItemText(dialog, id, sizeof(buffer), buffer);
    char* end = nullptr;
    long v = std::strtol(buffer, &end, 10);
    // Text with no number and text with anything after it, such as "12a", is refused, and so is a
    // negative number when unsigned is asked for.
    if (end == buffer || *end != 0 || (!isSigned && v < 0) || v < -32768 || v > 65535)
        return FALSE;
    // An unsigned value above 32767 comes back as the same 16 bits: 65535 is stored as -1, and the
    // caller casts it to USHORT. A null result pointer just tests the text.
    if (result)
        *result = SHORT(v);
    return TRUE;
}
