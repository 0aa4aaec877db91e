// The X display connection: checked before Qt opens it, watched while the program runs.
#include "platform/qt/display_connection.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

#include "platform/core/input.h"

namespace pmqt {

inline constexpr const char* NoDisplayMessage =
    "nudgelet: cannot open the X display \"%s\" (set DISPLAY, or run it on a desktop)\n";
inline constexpr const char* DisplayLostMessage =
    "nudgelet: the connection to the X display broke; the calendar is saved and the program "
    "ends\n";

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

// A glib source of the main context, above Qt's own: glib dispatches only the sources of the
// highest priority that are ready, so once the connection has an error this one is ready at
// every iteration and Qt's xcb source, which would exit, never runs again (whoever runs the
// loop: the layer's wait, a native dialog's).
struct ConnectionWatch {
    GSource source;
    xcb_connection_t* connection;
    bool lost;
};
ConnectionWatch* watch = nullptr;

gboolean connectionBroken(GSource* source, gint* timeout)
{
    if (timeout)
        *timeout = -1;
    auto* w = reinterpret_cast<ConnectionWatch*>(source);
    return w->lost || xcb_connection_has_error(w->connection) != 0;
}

gboolean connectionBrokenCheck(GSource* source)
{
    return connectionBroken(source, nullptr);
}

gboolean onConnectionBroken(GSource* source, GSourceFunc, gpointer)
{
    auto* w = reinterpret_cast<ConnectionWatch*>(source);
    if (!w->lost) {
        w->lost = true;
        std::fputs(DisplayLostMessage, stderr);
        pmcore::deliverQuitRequest();
    }
    return G_SOURCE_CONTINUE;
}

GSourceFuncs connectionWatchFuncs = {
    connectionBroken, connectionBrokenCheck, onConnectionBroken, nullptr, nullptr, nullptr};

}  // namespace

void watchDisplayConnection()
{
    if (watch || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Qt runs the main thread's glib loop on the default context; without glib (QT_NO_GLIB)
    // there is no way in before Qt's exit.
    if (!connection || !dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        return;
    GSource* source = g_source_new(&connectionWatchFuncs, sizeof(ConnectionWatch));
    watch = reinterpret_cast<ConnectionWatch*>(source);
    watch->connection = connection;
    watch->lost = false;
    g_source_set_priority(source, G_PRIORITY_HIGH);
    g_source_attach(source, g_main_context_default());
}

bool displayLost()
{
    return watch && watch->lost;
}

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
