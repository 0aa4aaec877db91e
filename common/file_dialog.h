// The one file dialog record of the program and the directory it remembers between uses.
#pragma once

#include "platform/pm.h"

// The file dialog's paths use the system's directory separator.
constexpr char DirectorySeparator = '/';

// Shows the shared file dialog with style and title, opening in the remembered directory with
// filter ("*.CAL"). True after OK, with the chosen file's full path in the full-file field: the
// caller uses it and then calls trimToDirectory. After Cancel, or when the dialog cannot be
// shown, the remembered directory is put back and the result is false.
bool showFileDialog(HWND owner, ULONG style, PCSZ title, PCSZ filter);

// Cuts the file dialog's full-file field back to its directory, the separator kept; a field
// without a separator becomes empty.
void trimToDirectory();
