// What the notification module (libnudgelet-notify.so) gives the program: the functions of
// pm_notify.h, which the door (notify_door.cpp) calls through this table. The module posts a
// chosen action through the program's own queue, which start hands it.
#pragma once

#include "platform/pm_notify.h"

using PostMessage = BOOL (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

struct NotifyRoom {
    void (*start)(PostMessage post);
    void (*show)(HWND hwnd, const NOTIFICATION* notification);
    void (*withdraw)(HWND hwnd);
};
constexpr unsigned NotifyRoomVersion = 1;

// In the module (desktop_notifications.cpp): the program's WinPostMsg, as start gave it.
extern PostMessage postToProgram;
