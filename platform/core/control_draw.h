// Drawing shared by the layer's own controls: lines and outlines, colours from presentation
// parameters, the control's text and the repainting when any of them changes. Their colours
// and 3-D edges are the look's (platform/core/look.h).
#pragma once

#include <string>

#include "platform/core/look.h"
#include "platform/pm.h"

namespace pmcore {

// A one-pixel line from a to b, both ends included.
void drawLine(HPS hps, LONG colour, LONG x0, LONG y0, LONG x1, LONG y1);
// The outline of r (its right column and top row excluded, as every RECTL).
void drawOutline(HPS hps, const RECTL& r, LONG colour);
// A line etched into the face: shadow with a light line beside it, for group boxes.
void drawEtchedOutline(HPS hps, const RECTL& r);

std::string windowText(HWND hwnd);

// What a drawn control leaves to the end of its switch: a change of its text, of its enabled
// state or of its presentation parameters repaints it; the rest goes to WinDefWindowProc.
MRESULT drawnControlDefProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pmcore
