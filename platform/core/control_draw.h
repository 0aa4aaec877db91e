// Drawing shared by the layer's own controls: the 3D edges, colours from presentation
// parameters, the control's text and the repainting when any of them changes.
#pragma once

#include <string>

#include "platform/pm.h"

namespace pmcore {

// The dialog look: pale grey faces, white light edges, dark grey shadows.
constexpr LONG ControlFace = CLR_PALEGRAY;
constexpr LONG ControlLight = CLR_WHITE;
constexpr LONG ControlShadow = CLR_DARKGRAY;
constexpr LONG ControlText = CLR_BLACK;
constexpr LONG ControlDisabledText = CLR_DARKGRAY;

// A one-pixel line from a to b, both ends included.
void drawLine(HPS hps, LONG colour, LONG x0, LONG y0, LONG x1, LONG y1);
// The outline of r (its right column and top row excluded, as every RECTL).
void drawOutline(HPS hps, const RECTL& r, LONG colour);
// Light edges at the top and left, shadow at the bottom and right; sunken swaps them.
void drawBevel(HPS hps, const RECTL& r, bool sunken);
// A line etched into the face: shadow with a light line beside it, for group boxes.
void drawEtchedOutline(HPS hps, const RECTL& r);

std::string windowText(HWND hwnd);

// What a drawn control leaves to the end of its switch: a change of its text, of its enabled
// state or of its presentation parameters repaints it; the rest goes to WinDefWindowProc.
MRESULT drawnControlDefProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pmcore
