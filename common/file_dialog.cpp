// The shared file dialog: opening it in the remembered directory, and remembering the
// directory of the file chosen.
#include "common/file_dialog.h"

#include "common/view_state.h"

#include <cstdio>
#include <cstring>
#include <string>

void trimToDirectory()
{
    char* field = viewState.fileDialog.szFullFile;
    char* separator = std::strrchr(field, DirectorySeparator);
    if (separator)
        separator[1] = '\0';
    else
        field[0] = '\0';
}

bool showFileDialog(HWND owner, ULONG style, PCSZ title, PCSZ filter)
{
    FILEDLG& dialog = viewState.fileDialog;
    dialog.fl = style;
    dialog.pszTitle = const_cast<PSZ>(title);

    // The remembered directory, to put back if the dialog is cancelled.
    std::string kept = dialog.szFullFile;
    std::size_t room = sizeof dialog.szFullFile - 1 - kept.size();
    std::strncat(dialog.szFullFile, filter, room);

    bool chosen =
        WinFileDlg(HWND_DESKTOP, owner, &dialog) != NULLHANDLE && dialog.lReturn == DID_OK;
    if (!chosen)
        std::snprintf(dialog.szFullFile, sizeof dialog.szFullFile, "%s", kept.c_str());
    return chosen;
}
