// A window that must reach the user whatever the desktop shows (a system-modal dialog: the
// reminder): on X it is on every workspace, above every other window, and marked urgent.
#pragma once

class QWidget;

namespace pmqt {

// Asks the window manager (EWMH) to keep the top-level widget on every workspace
// (_NET_WM_STATE_STICKY, _NET_WM_DESKTOP all), above other windows (_NET_WM_STATE_ABOVE), and
// to draw attention to it (_NET_WM_STATE_DEMANDS_ATTENTION, the ICCCM urgency hint). Nothing
// on platforms other than xcb.
void demandAttention(QWidget* topLevel);

}  // namespace pmqt
