// The test seam for dialogs and controls: modal hooks for dialogs by template id and for file
// dialogs, controls found by id and driven through real input, their state read back, outline
// tracks answered and palette drops. Linked only into tests, with platform/seam/pmtest.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/seam/pmtest.h"

namespace pmtest {

// ---- Modal hooks ----
// The next modal loop must be dialog templateId; handler drives it (through input or
// WinDismissDlg) while it runs. A different loop fails the test and is cancelled.
void onDialog(ULONG templateId, std::function<void(HWND dialog)> handler);

// What a file dialog shows while it is up, as the dialog itself has it.
struct FileDialogView {
    std::string title;
    std::string directory;            // ends in "/"
    std::string filter;               // "*.CAL"
    std::vector<std::string> listed;  // names listed in the directory
    ULONG style = 0;                  // FDS_ flags
};
// The next modal loop must be a file dialog; handler sees it and gives the full path to
// choose, or "" to cancel. The path is typed into the dialog and its OK button pressed; a
// path the dialog refuses leaves it cancelled (a missing file to open fails the test, since
// Qt's dialog would ask the user about it).
void onFileDialog(std::function<std::string(const FileDialogView&)> handler);

// The next modal loop must be an outline track: the pointer moves by (dx, dy) (y up) and the
// button is released, or Escape is pressed. The record as the track began is handed to see.
void onTrack(LONG dx, LONG dy, std::function<void(const TRACKINFO&)> see = nullptr);
void onTrackCancelled(std::function<void(const TRACKINFO&)> see = nullptr);

// ---- Controls by id, driven through real input ----
HWND control(HWND dialog, ULONG id);    // fails the test when there is none
void clickItem(HWND dialog, ULONG id);  // button 1 in the middle of it
void doubleClickItem(HWND dialog, ULONG id);
void focusItem(HWND dialog, ULONG id);                          // a click where it takes the focus
void typeInto(HWND dialog, ULONG id, const std::string& text);  // focus, then the keys
// A list box line: click (and double-click) on it.
void clickListLine(HWND dialog, ULONG id, int line);
void doubleClickListLine(HWND dialog, ULONG id, int line);
// A spin button's arrows, clicked count times.
void spinUp(HWND dialog, ULONG id, int count = 1);
void spinDown(HWND dialog, ULONG id, int count = 1);
// A value-set item, row and column from 1.
void clickValueSetItem(HWND dialog, ULONG id, USHORT row, USHORT column);
// MLE: a click at a character position (the cursor goes there) or a double-click there.
void clickMleAt(HWND mle, LONG position);
void doubleClickMleAt(HWND mle, LONG position);
// Where a position of an MLE is drawn, in its PM coordinates (the middle of the character;
// at the end of a line, just after its last character).
POINTL mlePointOf(HWND mle, LONG position);

// ---- State read back ----
bool isChecked(HWND dialog, ULONG id);
bool isEnabled(HWND dialog, ULONG id);
std::string itemText(HWND dialog, ULONG id);
LONG spinValue(HWND dialog, ULONG id);        // the value, or the index of a list
std::string spinText(HWND dialog, ULONG id);  // what it shows
std::vector<std::string> listLines(HWND dialog, ULONG id);
SHORT listSelection(HWND dialog, ULONG id);                          // LIT_NONE when none
std::pair<USHORT, USHORT> valueSetSelection(HWND dialog, ULONG id);  // (0, 0) when none
std::string mleText(HWND mle);
std::pair<LONG, LONG> mleSelection(HWND mle);  // anchor, cursor

// ---- Palettes ----
std::vector<std::string> fontPaletteEntries(int points = 10);
std::vector<LONG> colourPaletteEntries();
// A drop from a palette onto the window, as Qt delivers one (Ctrl: the foreground colour).
bool dropFont(HWND hwnd, const std::string& fontText);
bool dropColour(HWND hwnd, LONG index, bool ctrl = false);

}  // namespace pmtest
