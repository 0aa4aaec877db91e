// The template of the To Do List Options dialog, dialog 6: the two colour buttons on the left,
// one above the other; the check box and OK on the right.
#include "view/todo_options_ids.h"

#include "resources/control_templates.h"

inline constexpr const char* ToDoOptionsTitle = "To Do List Options...";
inline constexpr const char* ToDoOptionsOkText = "OK";
inline constexpr const char* ShowToDoText = "Show To Do List";
inline constexpr const char* ToDoBackgroundText = "Background Color";
inline constexpr const char* ToDoTextText = "Text Color";

void registerToDoOptionsDialog()
{
    using namespace dialogtemplates;
    DlgTemplate d = dialog(ToDoOptionsDialogId, ToDoOptionsTitle, 190, 52);
    d.controls.push_back(
        pushButton(ToDoOptionsOkButton, ToDoOptionsOkText, 122, 8, 50, WS_GROUP | BS_DEFAULT));
    d.controls.push_back(checkBox(ShowToDoCheck, ShowToDoText, 104, 32, 82, WS_TABSTOP | WS_GROUP));
    d.controls.push_back(pushButton(ToDoBackgroundButton, ToDoBackgroundText, 8, 30, 84, WS_GROUP));
    d.controls.push_back(pushButton(ToDoTextButton, ToDoTextText, 8, 8, 84));
    registerDialogTemplate(d);
}
