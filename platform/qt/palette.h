// The font and colour palettes and their drops onto the program's windows.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace pmqt {

// The font palette's entries in a point size: PM font texts ("12.DejaVu Sans Bold").
std::vector<std::string> fontPaletteEntries(int points);
// The colour palette's entries: the colour table's indices, CLR_TRUE (-4) to CLR_PALEGRAY.
std::vector<LONG> colourPaletteEntries();

// What a drop sets on the window under it: a font, or a colour (foreground with Ctrl held).
void applyFontDrop(HWND target, const std::string& fontText);
void applyColourDrop(HWND target, LONG index, bool foreground);

// A drop as Qt delivers it, onto the widget of hwnd at its centre, carrying what a palette
// entry carries (for the test seam; it takes the same way as a drag from the palette).
bool dropFontOn(HWND hwnd, const std::string& fontText);
bool dropColourOn(HWND hwnd, LONG index, bool ctrl);

// Adds the palette items to every frame's system menu; called when the layer starts.
void installPaletteMenuItems();

}  // namespace pmqt
