// The program's X connection: flushing it, and naming atoms on it; on other platforms
// (offscreen) there is no connection and nothing to send.
#include "platform/qt/display_flush.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace pmqt {

xcb_connection_t* xConnection()
{
    // The offscreen platform answers the X11 interface too, without a connection.
    auto* app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

void flushDisplay()
{
    if (xcb_connection_t* connection = xConnection())
        xcb_flush(connection);
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

}  // namespace pmqt
