// The message box inside the core: a frame with a title bar that shows the caption, the icon,
// the text broken into lines, and its push buttons (ids MBID_OK, MBID_YES, ...), run modally.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace pmcore {

// The lines a text is shown in, broken at its line breaks and between words to fit width.
std::vector<std::string> messageBoxLines(HWND hwnd, const std::string& text, LONG width);

}  // namespace pmcore
