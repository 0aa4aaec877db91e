/* Starts a program and measures, on the X display, how long each click on its window named
 * NAME takes to show: from the click (synthetic input, XTest) at (X, Y) of the window to the
 * last drawing into the window that answers it (XDamage; the drawing is over once none has come
 * for a while). Used by bench/month_navigation.sh.
 *
 *   click_to_paint NAME CLICKS X Y PROGRAM [ARGUMENT...]
 *
 * Prints one line, "click_ms=A,B,..." (one value per click), and ends the program with
 * SIGTERM. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "named_window.h"

/* A drawing's answer is over when no drawing has come for this long. */
static const double QuietMs = 150;

/* Waits for drawings into the window until none has come for QuietMs (or limitMs has passed);
 * returns the moment of the last one, or -1 for none. */
static double lastDrawing(Display* display, int damageEvent, Damage damage, double limitMs)
{
    double start = nowMs(), last = -1;
    for (;;) {
        double now = nowMs();
        double until = last < 0 ? start + limitMs : last + QuietMs;
        if (now >= until)
            return last;
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        if (!XPending(display) && poll(&connection, 1, (int)(until - now) + 1) <= 0)
            continue;
        if (damageCame(display, damageEvent)) {
            last = nowMs();
            XDamageSubtract(display, damage, None, None);
            XFlush(display);
        }
    }
}

int main(int argc, char** argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: %s NAME CLICKS X Y PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const char* name = argv[1];
    int clicks = atoi(argv[2]), x = atoi(argv[3]), y = atoi(argv[4]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "click_to_paint: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    int damageEvent = 0, damageError = 0, xtest[4];
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtest[0], &xtest[1], &xtest[2], &xtest[3])) {
        fprintf(stderr, "click_to_paint: the display has no XDamage or XTest\n");
        return 2;
    }
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[5], argv + 5);
        _exit(127);
    }
    Window window = 0;
    for (double start = nowMs(); !window && nowMs() - start < 20000; usleep(2000)) {
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "click_to_paint: the program ended before showing %s\n", name);
            return 1;
        }
        window = findNamed(display, DefaultRootWindow(display), name);
    }
    if (!window) {
        fprintf(stderr, "click_to_paint: no window %s\n", name);
        kill(pid, SIGTERM);
        return 1;
    }
    Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    /* The window as it starts, painted and settled; the pointer on the place of the clicks. */
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, 0);
    XFlush(display);
    lastDrawing(display, damageEvent, damage, 1000);
    usleep(500 * 1000);
    lastDrawing(display, damageEvent, damage, 100);
    printf("click_ms=");
    int failed = 0;
    for (int i = 0; i < clicks; ++i) {
        double clicked = nowMs();
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        double shown = lastDrawing(display, damageEvent, damage, 2000);
        failed |= shown < 0;
        printf("%s%.2f", i ? "," : "", shown < 0 ? -1 : shown - clicked);
        /* Past the program's double-click time, so that each click is one of its own. */
        usleep(600 * 1000);
    }
    printf("\n");
    XDamageDestroy(display, damage);
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    XCloseDisplay(display);
    return failed;
}
