// Xvfb, openbox and screenshots for the tests that need a real display.
#include "platform/seam/xdisplay.h"

#include <QImage>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <xcb/xcb.h>

#include "platform/core/flip.h"

namespace pmtest {

namespace {

// Looks through PATH in order, skipping empty entries, and takes the first directory where
// access() grants execution. An unset PATH falls back to /usr/bin:/bin.
bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// fork + exec with the display in the environment; the child's output goes to outFd or
// /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd,
            int keepFd = -1)
{
    pid_t pid = fork();
    // The parent gets the child's id here, or -1 when fork failed. Everything below runs in the
    // child only, so a program that cannot be executed shows up later as exit status 127, not as a
    // failed spawn.
    if (pid != 0)
        return pid;
    // putenv keeps the pointer it is given, hence the strdup. Entries are applied in order, so a
    // later one replaces an earlier one of the same name.
    for (const std::string& e : env)
        putenv(strdup(e.c_str()));
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(outFd >= 0 ? outFd : devnull, 1);
    if (!std::getenv("NUDGELET_XDISPLAY_VERBOSE"))
        dup2(devnull, 2);
    // Runs after the dup2 calls, so outFd lives on as descriptor 1. Closing the rest keeps the
    // parent's pipe ends out of the child; keepFd is spared under its own number because the
    // program is told that number on its command line.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd)
            close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit rather than exit, so the child does not run the exit handlers or flush the stdio
    // buffers copied from the parent.
    _exit(127);
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void terminate(pid_t& pid)
{
    // kill() with 0 or a negative id addresses whole groups of processes, so an id that was never
    // set or is already reset must stop here. This also makes a second stop() harmless.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Gives the process 100 checks 20 ms apart, about two seconds, to end by itself before
    // SIGKILL. waitpid also reaps it, so no zombie is left.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        sleepMs(20);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Whether the window manager on the display has taken a window of ours into its hands
// within timeoutMs. openbox announces itself on the root window (_NET_SUPPORTING_WM_CHECK)
// early in its start, and a map asked for before it is ready is lost: the window stays
// unmapped and unmanaged, and the test's program waits for ever for its window to be shown.
// So a probe window is mapped, and mapped again each half second, until the window manager
// gives it a WM_STATE; it is destroyed before the test starts anything.
bool windowManagerTakesWindows(const std::string& display, int timeoutMs)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char name[] = "WM_STATE";
    // The atom is created if the window manager has not done so yet (only_if_exists is 0), so the
    // probe can begin before openbox is up. The length leaves out the terminating zero.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t wmState = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    bool managed = false;
    for (int waited = 0; !managed && waited < timeoutMs && wmState != XCB_ATOM_NONE;) {
        xcb_map_window(c, probe);
        xcb_flush(c);
        // Ten checks of 50 ms make the half second between two map requests. With a timeoutMs of
        // 10000 that is at most 20 requests.
        for (int step = 0; step < 10 && !managed; ++step, waited += 50) {
            sleepMs(50);
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, probe, wmState, XCB_ATOM_ANY, 0, 2), nullptr);
            // A property that does not exist is still answered, with type NONE, so a reply alone
            // does not mean that the window is managed.
            managed = reply && reply->type != XCB_ATOM_NONE;
            std::free(reply);
        }
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    xcb_disconnect(c);
    return managed;
}

}  // namespace

unsigned Screenshot::pmPixel(int x, int y) const
{
    // The stored rows run from the top, so y is flipped before the range check. Outside the
    // picture, or for an empty screenshot, the result is 0, the same value as a black pixel.
    int row = int(pmcore::flipPoint(POINTL{x, y}, height).y);
    if (x < 0 || x >= width || row < 0 || row >= height)
        return 0;
    return pixels[size_t(row) * size_t(width) + size_t(x)];
}

XDisplay::~XDisplay()
{
    stop();
}

bool XDisplay::xvfbInstalled()
{
    return onPath("Xvfb");
}

bool XDisplay::start(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                     "-nolisten", "tcp", "-ac"},
                    {}, -1, fds[1]);
    // The parent's copy of the write end must be closed, or read() would not report end of file
    // when Xvfb exits without writing a number.
    close(fds[1]);
    // Xvfb writes the display number it chose once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Polls for 100 ms at a time so that the deadline is checked even when nothing arrives.
        // The number comes byte by byte up to the newline: "7\n" gives ":7" as the display name.
        if (poll(&p, 1, 100) > 0) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n')
                break;
            number += c;
        }
    }
    close(fds[0]);
    if (number.empty()) {
        terminate(server_);
        return false;
    }
    name_ = ":" + number;
    height_ = height;
    if (onPath("openbox")) {
        wm_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + name_}, -1);
        // Ready when it manages the windows that are mapped.
        windowManagerTakesWindows(name_, 10000);
    }
    return true;
}

void XDisplay::stop()
{
    // The window manager ends before the server it is connected to.
    terminate(wm_);
    terminate(server_);
    name_.clear();
}

pid_t XDisplay::run(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    std::vector<std::string> all = env;
    // Added last so that it wins over a DISPLAY the caller put in env.
    all.push_back("DISPLAY=" + name_);
    return spawn(argv, all, -1);
}

int XDisplay::wait(pid_t pid, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        int status = 0;
        // A normal exit gives its own status, a death by signal 128 plus the signal: SIGTERM (15)
        // becomes 143. On a timeout the process keeps running and is not reaped, so the caller can
        // wait for it again.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        sleepMs(20);
    }
    return -1;
}

std::string XDisplay::capture(const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = spawn(argv, {"DISPLAY=" + name_}, fds[1]);
    close(fds[1]);
    std::string out;
    char buffer[65536];
    ssize_t n;
    // Reads to the end of the output before waiting for the exit: a child with more output than
    // the pipe holds would otherwise block on writing while the parent waits for it.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

bool XDisplay::findWindow(const std::string& title, int timeoutMs, int* x, int* y, int* width,
                          int* height)
{
    // The search runs at least once, even with a timeoutMs of 0. Only the sleeps are counted, not
    // the time the xdotool calls take.
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        std::string ids =
            capture({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
        std::stringstream s(ids);
        std::string id;
        // When several windows match, the first id listed is used.
        if (s >> id) {
            std::string geo = capture({"xdotool", "getwindowgeometry", "--shell", id});
            std::map<std::string, int> v;
            std::stringstream lines(geo);
            std::string line;
            // Each line of the form KEY=number goes into the map, so "WIDTH=300" gives v["WIDTH"]
            // = 300. A key that is absent reads as 0, and a null result pointer is skipped.
            while (std::getline(lines, line))
                if (auto eq = line.find('='); eq != std::string::npos)
                    v[line.substr(0, eq)] = std::atoi(line.substr(eq + 1).c_str());
            if (x)
                *x = v["X"];
            if (y)
                *y = v["Y"];
            if (width)
                *width = v["WIDTH"];
            if (height)
                *height = v["HEIGHT"];
            return true;
        }
        sleepMs(100);
    }
    return false;
}

std::string XDisplay::activeWindowTitle()
{
    std::string title = capture({"xdotool", "getactivewindow", "getwindowname"});
    // The output ends with a line break, which would spoil a comparison with the plain title.
    while (!title.empty() && (title.back() == '\n' || title.back() == '\r'))
        title.pop_back();
    return title;
}

Screenshot XDisplay::screenshot()
{
    Screenshot shot;
    std::string png =
        onPath("import") ? capture({"import", "-window", "root", "png:-"}) : std::string();
    // Output that is empty or does not decode as PNG leads to the second way. If that fails too,
    // the returned shot has no size and valid() is false.
    QImage img;
    if (png.empty() ||
        !img.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG")) {
        // Without ImageMagick: xwd's dump of the root window, converted by Qt when it can.
        std::string xwd = capture({"xwd", "-root", "-silent"});
        if (xwd.empty() ||
            !img.loadFromData(reinterpret_cast<const uchar*>(xwd.data()), int(xwd.size())))
            return shot;
    }
    img = img.convertToFormat(QImage::Format_RGB32);
    shot.width = img.width();
    shot.height = img.height();
    shot.pixels.reserve(size_t(shot.width) * size_t(shot.height));
    for (int row = 0; row < img.height(); ++row)
        for (int col = 0; col < img.width(); ++col)
            shot.pixels.push_back(unsigned(img.pixel(col, row)) & 0xFFFFFFu);
    return shot;
}

}  // namespace pmtest
