// Registers the editing dialogs' templates, each kept beside the procedure that runs it.
#include "edit/dialogs.h"

#include "edit/event_editor_ids.h"
#include "edit/event_list_ids.h"

void registerEditDialogs()
{
    registerEventListDialog();
    registerEventEditorDialog();
}
