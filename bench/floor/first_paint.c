/* Starts a program and measures, on the X display, when its window named NAME is mapped and
 * when it is painted; then its resident memory and threads 2 s after the start and the CPU
 * time it uses while idle. Used by bench/startup.sh.
 *
 *   first_paint NAME IDLE_SECONDS PROGRAM [ARGUMENT...]
 *
 * Prints one line: "mapped_ms=... first_frame_ms=... covered_ms=... rss_kb=... threads=...
 * idle_cpu_ms=..." and ends the program with SIGTERM. Once the window is mapped, the X server
 * tells of each drawing into it (XDamage) and the window is captured then. Its first painted
 * frame is the first capture with three or more colours (a window not yet painted shows one,
 * the black of the root window under Xvfb -br, or its background); it is covered when more
 * than half of its pixels differ from that black. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "named_window.h"

struct Look {
    int colours; /* distinct colours, counted up to three */
    int covered; /* more than half of the pixels not black */
};

/* The window's pixels as they are now. */
static struct Look look(Display* display, Window window)
{
    struct Look result = {0, 0};
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < 4)
        return result;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return result;
    unsigned long seen[3];
    long coloured = 0, total = 0;
    for (int row = 0; row < attributes.height; ++row)
        for (int column = 0; column < attributes.width; ++column) {
            unsigned long pixel =
                (image->bits_per_pixel == 32
                     ? ((const unsigned*)(image->data + (long)row * image->bytes_per_line))[column]
                     : XGetPixel(image, column, row)) &
                0xffffff;
            int known = 0;
            for (int i = 0; i < result.colours && !known; ++i)
                known = seen[i] == pixel;
            if (!known && result.colours < 3)
                seen[result.colours++] = pixel;
            if (row % 4 == 0 && column % 4 == 0) {
                ++total;
                coloured += pixel != 0;
            }
        }
    XDestroyImage(image);
    result.covered = coloured * 2 > total;
    return result;
}

static int threadCount(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks)
        return -1;
    int count = 0;
    for (struct dirent* entry; (entry = readdir(tasks));)
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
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
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "first_paint: the display has no XDamage\n");
        kill(pid, SIGTERM);
        return 2;
    }
    double mappedAt = -1, frameAt = -1, coveredAt = -1;
    Window window = 0;
    Damage damage = 0;
    while (nowMs() - start < 20000 && (frameAt < 0 || coveredAt < 0)) {
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "first_paint: the program ended before painting\n");
            return 1;
        }
        if (!window) {
            window = findNamed(display, DefaultRootWindow(display), name);
            if (!window) {
                usleep(1000);
                continue;
            }
            mappedAt = nowMs() - start;
            damage = XDamageCreate(display, window, XDamageReportNonEmpty);
            XSync(display, False);
        } else {
            /* Until the next drawing into the window, every damage seen so far answered. */
            struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            if (!XPending(display) && poll(&connection, 1, 100) <= 0)
                continue;
            if (!damageCame(display, damageEvent))
                continue;
            XDamageSubtract(display, damage, None, None);
        }
        /* Also right after the damage is made: the window may have been drawn before. The
         * moment is the drawing's report, not the end of the capture. */
        double at = nowMs() - start;
        struct Look now = look(display, window);
        if (frameAt < 0 && now.colours >= 3)
            frameAt = at;
        if (coveredAt < 0 && now.covered)
            coveredAt = at;
    }
    if (damage)
        XDamageDestroy(display, damage);
    sleepUntil(start + 2000);
    long rss = residentKb(pid);
    int threads = threadCount(pid);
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
    printf("mapped_ms=%.1f first_frame_ms=%.1f covered_ms=%.1f rss_kb=%ld threads=%d "
           "idle_cpu_ms=%ld exit=%d\n",
           mappedAt, frameAt, coveredAt, rss, threads, idleMs,
           WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    XCloseDisplay(display);
    return frameAt < 0 || coveredAt < 0;
}
