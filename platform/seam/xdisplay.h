// A real X display for tests: its own Xvfb on a free display (found with -displayfd) with
// openbox as the window manager, programs run in it, screenshots of the root window.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pmtest {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned> pixels;  // 0xRRGGBB, rows from the top
    bool valid() const { return width > 0 && height > 0; }
    // The pixel at (x, y) in PM desktop coordinates (origin at the lower left, y up).
    unsigned pmPixel(int x, int y) const;
};

class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // True when Xvfb can be run here (tests skip without it).
    static bool xvfbInstalled();
    // Starts Xvfb (and openbox when installed); false when the server did not come up.
    bool start(int width = 1024, int height = 768);
    void stop();
    const std::string& name() const { return name_; }  // ":N"
    bool hasWindowManager() const { return wm_ > 0; }

    // Runs a program on the display; returns its process id, or -1.
    pid_t run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    // Waits for a program's exit; returns its exit status, or -1 after timeoutMs.
    int wait(pid_t pid, int timeoutMs);

    // The X window with exactly this title, as "x y width height" in X coordinates, once it
    // is mapped; false after timeoutMs.
    bool findWindow(const std::string& title, int timeoutMs, int* x, int* y, int* width,
                    int* height);
    Screenshot screenshot();
    // The title of the window the window manager has made active, or "".
    std::string activeWindowTitle();

private:
    std::string capture(const std::vector<std::string>& argv);

    std::string name_;
    pid_t server_ = -1;
    pid_t wm_ = -1;
    int height_ = 0;
};

}  // namespace pmtest
