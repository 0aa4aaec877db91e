/* What the on-screen stopwatches share: the clock, the window of a name, and X errors of
 * windows gone meanwhile left alone. */
#include "named_window.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <string.h>
#include <time.h>

/* Windows come and go while the tree is walked; a window gone meanwhile is no error here. */
int ignoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

Window findNamed(Display* display, Window window, const char* name)
{
    char* windowName = NULL;
    if (XFetchName(display, window, &windowName) && windowName) {
        int same = strcmp(windowName, name) == 0;
        XFree(windowName);
        if (same) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable)
                return window;
        }
    }
    Window root, parent, *children = NULL;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = findNamed(display, children[i], name);
        if (children)
            XFree(children);
    }
    return found;
}

int damageCame(Display* display, int damageEvent)
{
    int damaged = 0;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        damaged |= event.type == damageEvent + XDamageNotify;
    }
    return damaged;
}
