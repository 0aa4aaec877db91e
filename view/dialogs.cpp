// Registers the view's dialog templates, each kept beside the procedure that runs it.
#include "view/dialogs.h"

#include "view/calendar_options_ids.h"
#include "view/color_options_ids.h"
#include "view/color_picker_ids.h"
#include "view/todo_options_ids.h"

void registerViewDialogs()
{
    registerCalendarOptionsDialog();
    registerToDoOptionsDialog();
    registerColorPickerDialog();
    registerColorOptionsDialog();
}
