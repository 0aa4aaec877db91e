// The window manager's placement of a top-level window as it maps it, read from the X events
// in the order X sent them: the window manager's answer to the layer's own placement, no move
// by the user.
//
// A reparenting window manager (openbox) takes the window into its frame, places it, maps it
// and tells the window where it went with a ConfigureNotify of its own (a synthetic one, sent
// with SendEvent). That report reaches the program before the window's MapNotify and Expose
// or after them, as the program's speed has it: openbox's came first to the optimised build
// and after the Expose to the sanitizer build. So the Expose says nothing about the placement;
// the window manager's first report of its own does
// (DisplayTest.APlacementTheWindowManagerMovesOnScreenIsSavedAsItWasRead, and
// BareDisplayTest.AWindowManagersLateReportOfItsPlacementIsNoMoveButALaterMoveIs, whose window
// manager always reports late).
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointF>
#include <QScreen>
#include <QSizeF>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/qt/display_flush.h"
#include "platform/qt/driver_private.h"

namespace pmqt {

namespace {

PmWidget* topLevelOfXWindow(xcb_window_t window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() == window)
            return dynamic_cast<PmWidget*>(w);
    return nullptr;
}

// Qt's geometry of a window from X's, in the device-independent pixels QWidget::geometry()
// gives (the same as X's unless Qt scales).
QRect fromXPixels(PmWidget* widget, int x, int y, int width, int height)
{
    qreal ratio = widget->windowHandle() ? widget->windowHandle()->devicePixelRatio() : 1.0;
    if (ratio == 1.0)
        return QRect(x, y, width, height);
    return QRect((QPointF(x, y) / ratio).toPoint(), (QSizeF(width, height) / ratio).toSize());
}

class MapPlacementWatcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit says the event was sent by a client (the window manager), not by X.
        bool sent = (event->response_type & 0x80) != 0;
        switch (event->response_type & 0x7f) {
        case XCB_REPARENT_NOTIFY: {
            auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            if (PmWidget* widget = topLevelOfXWindow(e->window))
                widget->displayReparented(e->parent != rootWindow());
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (PmWidget* widget = topLevelOfXWindow(e->window))
                widget->displayConfigured(fromXPixels(widget, e->x, e->y, e->width, e->height),
                                          sent);
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (PmWidget* widget = topLevelOfXWindow(e->window))
                widget->displayMapped();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // The program's windows are on the screen Qt opened, the connection's first.
    static xcb_window_t rootWindow()
    {
        xcb_connection_t* connection = xConnection();
        if (!connection)
            return XCB_NONE;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        return screen ? screen->root : XCB_NONE;
    }
};

bool liesOnScreen(const QRect& place)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->virtualGeometry().contains(place);
}

}  // namespace

bool PmWidget::awaitsMapPlacement() const
{
    return mapPlacement_ != MapPlacement::Settled;
}

void PmWidget::beginMapPlacement()
{
    static QCoreApplication* watched = nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;  // no X events to read the window manager's placement from
    if (watched != qApp) {
        watched = qApp;
        qApp->installNativeEventFilter(new MapPlacementWatcher);
    }
    mapPlacement_ = MapPlacement::Requested;
}

void PmWidget::endMapPlacement()
{
    mapPlacement_ = MapPlacement::Settled;
}

void PmWidget::displayReparented(bool intoFrame)
{
    if (awaitsMapPlacement())
        mapPlacement_ = intoFrame ? MapPlacement::Framed : MapPlacement::Requested;
}

void PmWidget::displayConfigured(const QRect& place, bool fromWindowManager)
{
    if (!awaitsMapPlacement())
        return;
    if (mapPlacement_ == MapPlacement::Framed) {
        // In its frame, X's own reports give the window's place in the frame; the window
        // manager's report gives it on the screen, and is its placement.
        if (fromWindowManager) {
            placedOnMap_ = place;
            endMapPlacement();
        }
        return;
    }
    // Not (yet) in a frame: X's report gives the place on the screen, X's answer to the
    // layer's placement or a window manager's that places without a frame.
    placedOnMap_ = place;
}

void PmWidget::displayMapped()
{
    // Mapped and never taken into a frame: no window manager, or one that places the window
    // before it maps it, and X has reported that place already.
    if (mapPlacement_ == MapPlacement::Requested)
        endMapPlacement();
    // A window asked to stand wholly on the screen is left where it asked, and the window
    // manager need not report a placement it did not make: the span ends with the map, so
    // that the user's first move through the window manager counts
    // (DisplayTest.TheDisplayGoingAwaySavesBeforeTheEnd).
    else if (mapPlacement_ == MapPlacement::Framed && liesOnScreen(askedPlace_))
        endMapPlacement();
}

}  // namespace pmqt
