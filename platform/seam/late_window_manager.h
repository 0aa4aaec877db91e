// A window manager for tests, run on a thread of the test: it frames each window it is asked
// to map, keeps the frame on the screen, and tells the window where it put it only a while
// after mapping it, the order in which openbox's report reaches a slow program. It moves a
// framed window as a user's drag would.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pmtest {

class LateWindowManager {
public:
    LateWindowManager() = default;
    ~LateWindowManager();
    LateWindowManager(const LateWindowManager&) = delete;
    LateWindowManager& operator=(const LateWindowManager&) = delete;

    // Takes over the window management of the display, reporting each placement reportDelay
    // after the map; false when it cannot connect or another window manager runs.
    bool start(const std::string& display, std::chrono::milliseconds reportDelay);
    void stop();
    // How many placements it has reported so far.
    int placementsReported() const { return reported_; }
    // Moves the frame of the window titled title to (x, y) in X coordinates and reports it,
    // as a user's drag ends; false when no such window is framed.
    bool moveWindow(const std::string& title, int x, int y);

private:
    struct Framed {
        unsigned client;
        unsigned frame;
        int x, y, width, height;
        std::chrono::steady_clock::time_point reportAt;
        bool reported;
    };
    void run();
    void manage(unsigned client);
    void report(const Framed& f);
    std::string titleOf(unsigned window);

    void* connection_ = nullptr;  // xcb_connection_t
    unsigned root_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::chrono::milliseconds delay_{0};
    std::mutex mutex_;
    std::vector<Framed> framed_;
    std::atomic<int> reported_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace pmtest
