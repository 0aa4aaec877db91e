// reminder_paint: starts a program at a given moment of the real clock and tells when a window
// of a given title first shows a painted picture (at least three colours in it, seen through
// XDamage), in milliseconds after a given moment. bench/reminder_latency.sh drives it.
//
//   reminder_paint -s START -m MINUTE -n TITLE [-T TIMEOUT_S] -- COMMAND ARGS...
//
// START and MINUTE are seconds of the real clock (CLOCK_REALTIME, with a fraction); the
// program is started at START, and the line printed is "painted_ms=X" with X the time from
// MINUTE to the first painted picture of the window whose WM_NAME is TITLE. Exit status 1 when
// no such window is painted within TIMEOUT_S (default 10) seconds. The program is ended
// (SIGTERM, then SIGKILL) before it returns.
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "named_window.h"

static double realNow(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void sleepUntil(double when)
{
    for (;;) {
        double left = when - realNow();
        if (left <= 0)
            return;
        struct timespec ts = {(time_t)left, (long)((left - (double)(time_t)left) * 1e9)};
        nanosleep(&ts, NULL);
    }
}

// At least three colours: more than a background and a frame, the window's own picture.
static int painted(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width,
                              (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long seen[3];
    int colours = 0;
    for (int y = 0; y < image->height && colours < 3; y += 2)
        for (int x = 0; x < image->width && colours < 3; x += 2) {
            unsigned long pixel = XGetPixel(image, x, y);
            int known = 0;
            for (int k = 0; k < colours; ++k)
                known |= seen[k] == pixel;
            if (!known)
                seen[colours++] = pixel;
        }
    XDestroyImage(image);
    return colours >= 3;
}

int main(int argc, char** argv)
{
    double start = 0, minute = 0, timeout = 10;
    const char* title = NULL;
    int option;
    while ((option = getopt(argc, argv, "s:m:n:T:")) != -1) {
        switch (option) {
        case 's':
            start = atof(optarg);
            break;
        case 'm':
            minute = atof(optarg);
            break;
        case 'n':
            title = optarg;
            break;
        case 'T':
            timeout = atof(optarg);
            break;
        default:
            return 2;
        }
    }
    if (!title || optind >= argc || start <= 0 || minute <= 0) {
        fprintf(stderr, "usage: reminder_paint -s START -m MINUTE -n TITLE [-T S] -- CMD...\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int damageEvent, damageError;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "reminder_paint: no display with the DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XFlush(display);

    sleepUntil(start);
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[optind], argv + optind);
        _exit(127);
    }
    const double until = realNow() + timeout;
    Window target = None;
    Damage damage = None;
    double paintedAt = 0;
    const int fd = ConnectionNumber(display);
    while (paintedAt == 0 && realNow() < until) {
        if (!XPending(display)) {
            struct pollfd wait = {fd, POLLIN, 0};
            poll(&wait, 1, 20);
            if (!XPending(display))
                continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        const double at = realNow();
        if (event.type == damageEvent + XDamageNotify) {
            XDamageSubtract(display, ((XDamageNotifyEvent*)&event)->damage, None, None);
            if (painted(display, target))
                paintedAt = at;
        } else if (target == None && (event.type == MapNotify || event.type == ReparentNotify)) {
            target = findNamed(display, root, title);
            if (target != None) {
                damage = XDamageCreate(display, target, XDamageReportNonEmpty);
                if (painted(display, target))
                    paintedAt = at;
            }
        }
    }
    if (damage != None)
        XDamageDestroy(display, damage);
    XCloseDisplay(display);
    kill(-child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, NULL, WNOHANG) == 0; ++i)
        usleep(20000);
    if (waitpid(child, NULL, WNOHANG) == 0) {
        kill(-child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    if (paintedAt == 0) {
        fprintf(stderr, "reminder_paint: no painted window \"%s\" within %.0f s\n", title, timeout);
        return 1;
    }
    printf("painted_ms=%.2f\n", (paintedAt - minute) * 1000.0);
    return 0;
}
