// Presentation parameters: kept per window byte for byte, looked up the owner chain.
#include <algorithm>
#include <cstring>

#include "platform/core/window.h"
#include "platform/pm.h"

using namespace pmcore;

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID value)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || (cbParam && !value))
        return FALSE;
    const BYTE* p = static_cast<const BYTE*>(value);
    std::vector<BYTE> bytes(p, p + cbParam);
    // A font text is kept as given; a terminating zero, if the caller counted one, is not
    // part of the text.
    if (id == PP_FONTNAMESIZE)
        while (!bytes.empty() && bytes.back() == 0)
            bytes.pop_back();
    w->presParams[id] = std::move(bytes);
    WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(LONG(id)), MPVOID);
    return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG idFound, ULONG cbBuffer,
                        PVOID buffer, ULONG flags)
{
    if (idFound)
        *idFound = 0;
    Window* w = findWindow(hwnd);
    while (w && w->hwnd != HWND_DESKTOP && w->hwnd != HWND_OBJECT) {
        for (ULONG id : {id1, id2}) {
            if (id == 0)
                continue;
            auto it = w->presParams.find(id);
            if (it == w->presParams.end())
                continue;
            const auto& bytes = it->second;
            ULONG n = std::min<ULONG>(ULONG(bytes.size()), cbBuffer);
            if (buffer && n)
                std::memcpy(buffer, bytes.data(), n);
            // A font text comes back zero-terminated when there is room for it.
            if (id == PP_FONTNAMESIZE && buffer && n < cbBuffer)
                static_cast<BYTE*>(buffer)[n] = 0;
            if (idFound)
                *idFound = id;
            return n;
        }
        if (flags & QPF_NOINHERIT)
            break;
        w = findWindow(w->owner);
    }
    return 0;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id)
{
    Window* w = findWindow(hwnd);
    if (!w || !w->presParams.erase(id))
        return FALSE;
    WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(LONG(id)), MPVOID);
    return TRUE;
}
