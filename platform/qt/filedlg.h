// The standard file dialog over Qt's file dialog, and what the test seam may ask of the one
// that is up.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace pmqt {

// Where szFullFile says the dialog opens: a directory ("" for the current one) and a
// filter ("*.CAL"), or a file name to preselect.
struct FileDialogStart {
    std::string directory;  // absolute, ending in "/"
    std::string filter;     // wildcard pattern; "*" when none was given
    std::string fileName;   // a name without wildcards, preselected
};
FileDialogStart parseFullFile(const std::string& fullFile, const std::string& currentDirectory);

// The file dialog that is up (for the test seam): false when none is.
bool fileDialogShown();
std::string fileDialogDirectory();
std::string fileDialogFilter();
// The names the dialog lists in its directory (files and folders), as it shows them.
std::vector<std::string> fileDialogListedNames();
// Answers it as the user would: types the path into its name field and presses its OK
// button, or presses Cancel.
void answerFileDialog(bool cancel, const std::string& path);

}  // namespace pmqt
