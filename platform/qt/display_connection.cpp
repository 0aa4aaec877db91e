// The X display connection: checked before Qt opens it.
#include "platform/qt/display_connection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

namespace pmqt {

inline constexpr const char* NoDisplayMessage =
    "nudgelet: cannot open the X display \"%s\" (set DISPLAY, or run it on a desktop)\n";

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt's choice of platform: QT_QPA_PLATFORM ("xcb", "offscreen", "wayland;xcb" ...: the first
// it can load), else xcb, or Wayland in a Wayland session. Only the xcb case is checked here.
bool qtWouldUseXcb()
{
    std::string platform = environment("QT_QPA_PLATFORM");
    if (platform.empty())
        return environment("WAYLAND_DISPLAY").empty() ||
               environment("XDG_SESSION_TYPE") != "wayland";
    return platform.compare(0, 3, "xcb") == 0;
}

}  // namespace

bool displayReachable()
{
    if (!qtWouldUseXcb())
        return true;
    // Qt's xcb platform connects to DISPLAY, the default display when it is unset.
    std::string name = environment("DISPLAY");
    xcb_connection_t* connection = xcb_connect(name.empty() ? nullptr : name.c_str(), nullptr);
    bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reachable)
        std::fprintf(stderr, NoDisplayMessage, name.c_str());
    return reachable;
}

}  // namespace pmqt
