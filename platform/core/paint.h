// Presentation spaces: the drawing state of one WinBeginPaint or WinGetPS and the PM drawing
// rules (inclusive boxes, exclusive rectangles, text layout) over the driver's primitives.
#pragma once

#include <string>

#include "platform/core/font.h"
#include "platform/core/region.h"
#include "platform/pm.h"

namespace pmcore {

struct PresentationSpace {
    HPS hps = NULLHANDLE;
    HWND hwnd = NULLHANDLE;
    bool painting = false;  // from WinBeginPaint
    Region clip;            // window coordinates; the area drawing may touch
    LONG colour = CLR_NEUTRAL;
    LONG backColour = CLR_BACKGROUND;
    LONG lineType = LINETYPE_DEFAULT;
    POINTL position{0, 0};
    FontSpec font;
};

PresentationSpace* findPresentationSpace(HPS hps);
// The RGB value of a colour index; an index outside -4..15 gives CLR_NEUTRAL's.
ULONG rgbOfIndex(LONG index);

// The one-line layout of a text in a font: characters that fit for DT_WORDBREAK, width.
LONG textWidth(const FontSpec& font, const std::string& text);
// The number of bytes of text, cut after whole words, that fit in width (at least the first
// word is not required to fit: none fit gives 0).
size_t wordsThatFit(const FontSpec& font, const std::string& text, LONG width);

void resetPresentationSpaces();

}  // namespace pmcore
