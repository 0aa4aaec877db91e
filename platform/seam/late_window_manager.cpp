// The tests' window manager that reports its placements late (late_window_manager.h).
#include "platform/seam/late_window_manager.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

namespace pmtest {

namespace {

// Acts as the window manager of an X display from a thread of its own. start claims the root
// window's redirection and launches run, which polls for events, has manage frame a window that
// asks to be mapped, and calls report once the delay has passed. moveWindow works from the test's
// thread on the same connection, so framed_ is shared under mutex_, while the report count and the
// stop flag are atomic. stop must join the thread before the connection goes.
xcb_connection_t* xcb(void* connection)
{
    return static_cast<xcb_connection_t*>(connection);
}

}  // namespace

LateWindowManager::~LateWindowManager()
{
    // A std::thread destroyed while joinable ends the process, so the thread is joined here. After
    // an earlier stop this does nothing, as nothing is joinable and connection_ is null.
    stop();
}

bool LateWindowManager::start(const std::string& display, std::chrono::milliseconds reportDelay)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    // xcb_connect gives a connection object even on failure, and that object has to be
    // disconnected too.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root_ = screen->root;
    screenWidth_ = screen->width_in_pixels;
    screenHeight_ = screen->height_in_pixels;
    // Redirect turns the map and configure calls of the root's children into requests sent here
    // instead of carrying them out; notify tells of children destroyed.
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Only one client can redirect the root's children: a window manager that runs already.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, root_, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        xcb_disconnect(c);
        return false;
    }
    // The members run reads are set before the thread starts, so it needs no lock for them.
    connection_ = c;
    delay_ = reportDelay;
    thread_ = std::thread([this] { run(); });
    return true;
}

void LateWindowManager::stop()
{
    // The order matters: run uses the connection until it sees the flag, which takes about one
    // poll timeout of 20 ms when idle. The flag is not set back, so one object serves one start.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (connection_)
        xcb_disconnect(xcb(connection_));
    connection_ = nullptr;
}

std::string LateWindowManager::titleOf(unsigned window)
{
    xcb_connection_t* c = xcb(connection_);
    // The length counts 32-bit units, so up to 1024 bytes of title are read. A window that is gone
    // gives no reply and an empty title.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    std::string title;
    if (reply) {
        title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return title;
}

// Frames the window at its own place, held on the screen as openbox holds it, and maps it;
// the report of the place waits.
void LateWindowManager::manage(unsigned client)
{
    xcb_connection_t* c = xcb(connection_);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr);
    if (!g)
        return;
    Framed f{client, xcb_generate_id(c), 0, 0, g->width, g->height, {}, false};
    // On a screen 800 wide, a window 300 wide asking for x = 700 is held at 500. The inner max
    // keeps the upper bound from going below 0, which std::clamp does not allow, so a window wider
    // than the screen sits at 0.
    f.x = std::clamp<int>(g->x, 0, std::max(0, screenWidth_ - f.width));
    f.y = std::clamp<int>(g->y, 0, std::max(0, screenHeight_ - f.height));
    std::free(g);
    // Once reparented, the client is no longer a child of the root, so its destruction is heard
    // through the frame.
    uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, f.frame, root_, int16_t(f.x), int16_t(f.y),
                      uint16_t(f.width), uint16_t(f.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // The client is mapped inside the still unmapped frame, so both appear together when the frame
    // is mapped.
    xcb_reparent_window(c, client, f.frame, 0, 0);
    xcb_map_window(c, client);
    xcb_map_window(c, f.frame);
    f.reportAt = std::chrono::steady_clock::now() + delay_;
    std::lock_guard<std::mutex> lock(mutex_);
    framed_.push_back(f);
}

// The window manager's report of where a framed window is on the screen (ICCCM 4.1.5).
void LateWindowManager::report(const Framed& f)
{
    xcb_configure_notify_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CONFIGURE_NOTIFY;
    // Sent as a synthetic event with root coordinates. The client sits at (0, 0) of a frame
    // without a border, so the frame's place is also the client's; a real event would give the
    // place relative to the frame.
    e.event = f.client;
    e.window = f.client;
    e.x = int16_t(f.x);
    e.y = int16_t(f.y);
    e.width = uint16_t(f.width);
    e.height = uint16_t(f.height);
    xcb_send_event(xcb(connection_), 0, f.client, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
}

bool LateWindowManager::moveWindow(const std::string& title, int x, int y)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (Framed& f : framed_) {
        if (titleOf(f.client) != title)
            continue;
        // The new place is not held on the screen as in manage, and negative values keep their
        // bits through the cast. It is reported at once without being counted; a placement report
        // still due goes out later with this new place.
        f.x = x;
        f.y = y;
        uint32_t place[] = {uint32_t(x), uint32_t(y)};
        xcb_configure_window(xcb(connection_), f.frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             place);
        report(f);
        xcb_flush(xcb(connection_));
        return true;
    }
    return false;
}

void LateWindowManager::run()
{
    xcb_connection_t* c = xcb(connection_);
    while (!stopping_ && !xcb_connection_has_error(c)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The top bit marks events sent by another client and is masked off, so both sorts
            // reach the same case.
            switch (event->response_type & 0x7f) {
            case XCB_MAP_REQUEST:
                manage(reinterpret_cast<xcb_map_request_event_t*>(event)->window);
                break;
            case XCB_CONFIGURE_REQUEST: {
                // Done as asked before the window is framed; a framed window keeps its place.
                auto* r = reinterpret_cast<xcb_configure_request_event_t*>(event);
                std::lock_guard<std::mutex> lock(mutex_);
                bool isFramed = std::any_of(framed_.begin(), framed_.end(),
                                            [&](const Framed& f) { return f.client == r->window; });
                if (!isFramed) {
                    // The values in the order of their bits, as X reads them.
                    const std::pair<uint16_t, uint32_t> asked[] = {
                        {XCB_CONFIG_WINDOW_X, uint32_t(r->x)},
                        {XCB_CONFIG_WINDOW_Y, uint32_t(r->y)},
                        {XCB_CONFIG_WINDOW_WIDTH, r->width},
                        {XCB_CONFIG_WINDOW_HEIGHT, r->height},
                    };
                    uint32_t values[4];
                    uint16_t mask = 0;
                    int n = 0;
                    for (const auto& [bit, value] : asked)
                        if (r->value_mask & bit) {
                            // The values are packed without gaps: a request for x and width alone
                            // gives values[0] = x and values[1] = width.
                            mask |= bit;
                            values[n++] = value;
                        }
                    xcb_configure_window(c, r->window, mask, values);
                } else {
                    // Before the late report has gone out, a request gets no answer here, so the
                    // window cannot learn its place early.
                    for (const Framed& f : framed_)
                        if (f.client == r->window && f.reported)
                            report(f);  // the place it keeps
                }
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                // A framed window gone: its frame goes too.
                auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                std::lock_guard<std::mutex> lock(mutex_);
                auto gone = std::find_if(framed_.begin(), framed_.end(),
                                         [&](const Framed& f) { return f.client == d->window; });
                // Destroying the frame brings a destroy event for the frame itself, which matches
                // no client and is passed over.
                if (gone != framed_.end()) {
                    xcb_destroy_window(c, gone->frame);
                    framed_.erase(gone);
                }
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
        auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Framed& f : framed_)
                if (!f.reported && now >= f.reportAt) {
                    report(f);
                    f.reported = true;
                    ++reported_;
                }
        }
        // Requests made in this pass may still sit in the output buffer and must be sent before
        // the wait.
        xcb_flush(c);
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        // The timeout lets the loop notice due reports and the stop flag when no event comes; a
        // report can be about 20 ms later than its delay.
        poll(&fd, 1, 20);
    }
}

}  // namespace pmtest
