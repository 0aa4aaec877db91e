// Painting: presentation spaces, invalid regions, rectangles, text, lines, boxes, polygons and
// the default colour table.
#pragma once

#include "platform/pm_types.h"

// ---- The default colour table, indices -4 to 15 ----------------------------------------------
// Any other number draws in CLR_NEUTRAL's colour (black); the table is never read outside.
constexpr LONG CLR_FALSE = -5;
constexpr LONG CLR_TRUE = -4;     // all bits on: white on this display
constexpr LONG CLR_DEFAULT = -3;  // the default foreground: black
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;  // the window background: white
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;  // magenta
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;   // black
constexpr LONG CLR_DARKGRAY = 8;  // 128,128,128
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;     // 128,128,0
constexpr LONG CLR_PALEGRAY = 15;  // 204,204,204

// The RGB value 0xRRGGBB an index draws in.
LONG colourIndexToRGB(LONG index);

// ---- Presentation spaces ---------------------------------------------------------------------
// WinBeginPaint: a presentation space clipped to the invalid region; rect receives its bounding
// rectangle. WinEndPaint validates what was invalid. hps must be NULLHANDLE.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL rect);
BOOL WinEndPaint(HPS hps);
// Drawing straight into the window outside painting: the pixels stay until painted over.
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);

// ---- Invalid regions -------------------------------------------------------------------------
// A null rect / region means the whole window. A WM_PAINT follows through the queue.
BOOL WinInvalidateRect(HWND hwnd, PCRECTL rect, BOOL includeChildren);
BOOL WinInvalidateRegion(HWND hwnd, HRGN region, BOOL includeChildren);
BOOL WinValidateRect(HWND hwnd, PCRECTL rect, BOOL includeChildren);
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL rect);  // FALSE when nothing is invalid
BOOL WinUpdateWindow(HWND hwnd);                  // paints an invalid window now

// ---- Rectangles and text ---------------------------------------------------------------------
// Fills the rectangle without its right column and top row, as every RECTL excludes them.
BOOL WinFillRect(HPS hps, PCRECTL rect, LONG colour);

constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_QUERYEXTENT = 0x0002;  // only measure: rect becomes the text's one-line box
constexpr ULONG DT_UNDERSCORE = 0x0010;
constexpr ULONG DT_STRIKEOUT = 0x0020;
constexpr ULONG DT_TEXTATTRS = 0x0040;  // colours from the presentation space
constexpr ULONG DT_EXTERNALLEADING = 0x0080;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
constexpr ULONG DT_HALFTONE = 0x1000;
constexpr ULONG DT_MNEMONIC = 0x2000;   // "~" marks the next character, drawn underlined
constexpr ULONG DT_WORDBREAK = 0x4000;  // only as many whole words as fit on one line
constexpr ULONG DT_ERASERECT = 0x8000;  // fill rect with the background colour first
// Draws one line of text in rect with the window's font. cchText -1: up to the terminating
// zero. Returns the number of characters drawn (with DT_WORDBREAK the whole words that fit).
// With DT_QUERYEXTENT nothing is drawn and rect becomes the rectangle the text occupies on
// one line at rect's top left.
LONG WinDrawText(HPS hps, LONG cchText, PCCH text, PRECTL rect, LONG foreground, LONG background,
                 ULONG flags);

// ---- Gpi -------------------------------------------------------------------------------------
constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
BOOL GpiSetColor(HPS hps, LONG colour);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG colour);
LONG GpiQueryBackColor(HPS hps);
BOOL GpiMove(HPS hps, PPOINTL point);  // sets the current position
BOOL GpiSetCurrentPosition(HPS hps, PPOINTL point);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL point);
LONG GpiLine(HPS hps, PPOINTL point);  // both end points are drawn

// The pattern of lines and box outlines drawn after it: solid, or every other pixel (dotted),
// counted from each line's or outline edge's first point. The other PM patterns are not
// drawn by this layer: asking for one fails and keeps the current pattern.
constexpr LONG LINETYPE_DEFAULT = 0;
constexpr LONG LINETYPE_DOT = 1;
constexpr LONG LINETYPE_SOLID = 7;
constexpr LONG LINETYPE_INVISIBLE = 8;
constexpr LONG LINETYPE_ALTERNATE = 9;
BOOL GpiSetLineType(HPS hps, LONG lineType);
LONG GpiQueryLineType(HPS hps);
BOOL GpiErase(HPS hps);  // the whole window in CLR_BACKGROUND

constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;
// A box from the current position to the corner: both corners' rows and columns are part of
// the outline and of the fill, as PM draws boxes. Rounding is ignored.
LONG GpiBox(HPS hps, LONG control, PPOINTL corner, LONG hRound, LONG vRound);

struct POLYGON {
    ULONG ulPoints;
    PPOINTL aPointl;
};
typedef POLYGON* PPOLYGON;
constexpr ULONG POLYGON_NOBOUNDARY = 0x0000;
constexpr ULONG POLYGON_BOUNDARY = 0x0001;
constexpr ULONG POLYGON_ALTERNATE = 0x0000;
constexpr ULONG POLYGON_WINDING = 0x0002;
constexpr ULONG POLYGON_EXCL = 0x0000;
constexpr ULONG POLYGON_INCL = 0x0008;
// Fills each polygon (closed automatically) in the current colour, by the alternate or the
// winding rule; POLYGON_BOUNDARY also outlines them.
LONG GpiPolygons(HPS hps, ULONG count, PPOLYGON polygons, ULONG options, ULONG model);
