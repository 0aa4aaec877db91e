// The program's X connection, which Qt opened: sending what the driver has asked of the X
// server so far, and the few requests the driver makes of it itself.
#pragma once

#include <xcb/xcb.h>

namespace pmqt {

// Sends what the driver has asked of the X server so far, without handling any event: for a
// change that must show before the program's thread blocks (the wait pointer).
void flushDisplay();

// The X connection, when the program runs on X and the connection stands; null otherwise (the
// offscreen platform, a display gone away).
xcb_connection_t* xConnection();

// The atom of the name on the connection (a round trip), XCB_ATOM_NONE when X gives none.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name);

}  // namespace pmqt
