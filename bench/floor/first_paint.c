/* Starts a program and measures, on the X display, how long it takes until its window named
 * NAME is on the screen painted; then its resident memory 2 s after the start and the CPU time
 * it uses while idle. Used by bench/startup.sh.
 *
 *   first_paint NAME IDLE_SECONDS PROGRAM [ARGUMENT...]
 *
 * Prints one line: "first_paint_ms=... rss_kb=... idle_cpu_ms=..." and ends the program with
 * SIGTERM. A window counts as painted when more than half of its pixels on the screen differ
 * from the black of the root window (Xvfb -br), which is what a window not yet painted shows. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Windows come and go while the tree is walked; a window gone meanwhile is no error here. */
static int ignoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static Window findNamed(Display* display, Window window, const char* name)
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

static int painted(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < 4)
        return 0;
    int x, y;
    Window child;
    Window root = DefaultRootWindow(display);
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    XImage* image = XGetImage(display, root, x, y, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    long coloured = 0, total = 0;
    for (int row = 0; row < attributes.height; row += 4)
        for (int column = 0; column < attributes.width; column += 4, ++total)
            if ((XGetPixel(image, column, row) & 0xffffff) != 0)
                ++coloured;
    XDestroyImage(image);
    return coloured * 2 > total;
}

static long processTicks(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    char buffer[2048];
    size_t length = fread(buffer, 1, sizeof buffer - 1, file);
    fclose(file);
    buffer[length] = 0;
    char* field = strrchr(buffer, ')');
    if (!field)
        return -1;
    unsigned long utime = 0, stime = 0;
    /* After ") " come state (3) ... utime (14) and stime (15). */
    sscanf(field + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    return (long)(utime + stime);
}

static long residentKb(pid_t pid)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    long kb = -1;
    if (!file)
        return -1;
    while (fgets(line, sizeof line, file))
        if (sscanf(line, "VmRSS: %ld", &kb) == 1)
            break;
    fclose(file);
    return kb;
}

static void sleepUntil(double targetMs)
{
    double wait = targetMs - nowMs();
    if (wait > 0)
        usleep((useconds_t)(wait * 1000));
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s NAME IDLE_SECONDS PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const char* name = argv[1];
    double idleSeconds = atof(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "first_paint: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    double start = nowMs();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double paintedAt = -1;
    while (nowMs() - start < 20000) {
        Window window = findNamed(display, DefaultRootWindow(display), name);
        if (window && painted(display, window)) {
            paintedAt = nowMs() - start;
            break;
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "first_paint: the program ended before painting\n");
            return 1;
        }
        usleep(1000);
    }
    sleepUntil(start + 2000);
    long rss = residentKb(pid);
    long idleMs = -1;
    if (idleSeconds > 0) {
        long ticksPerSecond = sysconf(_SC_CLK_TCK);
        long before = processTicks(pid);
        sleepUntil(nowMs() + idleSeconds * 1000);
        long after = processTicks(pid);
        idleMs = (after - before) * 1000 / ticksPerSecond;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    printf("first_paint_ms=%.1f rss_kb=%ld idle_cpu_ms=%ld exit=%d\n", paintedAt, rss, idleMs,
           WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    XCloseDisplay(display);
    return paintedAt < 0;
}
