// The EWMH and ICCCM hints of a window that must reach the user.
#include "platform/qt/attention.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

#include "platform/qt/display_flush.h"

namespace pmqt {

namespace {

constexpr uint32_t AllDesktops = 0xFFFFFFFF;
constexpr uint32_t NetWmStateAdd = 1;
constexpr uint32_t UrgencyHint = 1u << 8;  // WM_HINTS flags, ICCCM 4.1.2.4

// The window manager's view of a mapped window changes only through client messages to the
// root window (EWMH); an unmapped window's properties are read at its map.
void sendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                uint32_t d0, uint32_t d1, uint32_t d2)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = type;
    e.data.data32[0] = d0;
    e.data.data32[1] = d1;
    e.data.data32[2] = d2;
    e.data.data32[3] = 1;  // source: an application
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
}

// Sets the urgency bit in the window's WM_HINTS, keeping what Qt put there.
void setUrgency(xcb_connection_t* c, xcb_window_t window)
{
    std::vector<uint32_t> hints(9, 0);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
    if (reply && reply->format == 32) {
        int n = std::min<int>(xcb_get_property_value_length(reply) / 4, 9);
        std::memcpy(hints.data(), xcb_get_property_value(reply), size_t(n) * 4);
    }
    std::free(reply);
    hints[0] |= UrgencyHint;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        9, hints.data());
}

}  // namespace

void demandAttention(QWidget* topLevel)
{
    xcb_connection_t* c = topLevel ? xConnection() : nullptr;
    if (!c)
        return;
    auto window = xcb_window_t(topLevel->winId());
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    xcb_atom_t sticky = internAtom(c, "_NET_WM_STATE_STICKY");
    xcb_atom_t above = internAtom(c, "_NET_WM_STATE_ABOVE");
    xcb_atom_t attention = internAtom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
    xcb_atom_t desktop = internAtom(c, "_NET_WM_DESKTOP");

    // Both ways: the property for a map still to come (Qt adds its own states to what it
    // finds there), the messages for a window already mapped.
    const xcb_atom_t states[] = {sticky, above, attention};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 3, states);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &AllDesktops);
    if (topLevel->isVisible()) {
        sendToRoot(c, root, window, state, NetWmStateAdd, sticky, above);
        sendToRoot(c, root, window, state, NetWmStateAdd, attention, 0);
        sendToRoot(c, root, window, desktop, AllDesktops, 0, 0);
    }
    setUrgency(c, window);
    xcb_flush(c);
}

}  // namespace pmqt
