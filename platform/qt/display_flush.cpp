// Flushing the X connection; on other platforms (offscreen) there is nothing to send.
#include "platform/qt/display_flush.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace pmqt {

void flushDisplay()
{
    // The offscreen platform answers the X11 interface too, without a connection.
    auto* app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
}

}  // namespace pmqt
