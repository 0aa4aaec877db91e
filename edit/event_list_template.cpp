// Dialog 5, the event list of a day: the day's events in a list, the buttons beside it.
#include "edit/event_list_ids.h"

#include "resources/control_templates.h"

using namespace dialogtemplates;

inline constexpr const char* EventListTitle = "Please select an event...";
inline constexpr const char* DoneText = "Done";
inline constexpr const char* NewText = "New Event";
inline constexpr const char* DeleteText = "Delete Event";
inline constexpr const char* ModifyText = "Modify Event";

constexpr SHORT ButtonWidth = 64;
constexpr SHORT ListWidth = 200;

static DlgTemplate eventListDialog()
{
    // The width is the sum of the columns, 6 + 200 + 6 + 64 + 6 = 282, so a change to ListWidth or
    // ButtonWidth carries through to the dialog and to x below.
    DlgTemplate d =
        dialog(EventListDialogId, EventListTitle, 6 + ListWidth + 6 + ButtonWidth + 6, 100);
    d.controls.push_back(control(WC_LISTBOX, EventListBox, "",
                                 LS_HORZSCROLL | WS_TABSTOP | WS_GROUP, 6, 6, ListWidth, 88));
    const SHORT x = 6 + ListWidth + 6;
    // WS_GROUP ends the list's group here, so the arrow keys move among the four buttons and not
    // back into the list.
    d.controls.push_back(
        pushButton(EventListDoneButton, DoneText, x, 80, ButtonWidth, WS_GROUP | BS_DEFAULT));
    d.controls.push_back(pushButton(EventListNewButton, NewText, x, 60, ButtonWidth));
    // Delete and Modify start out disabled and stay so until code outside this template enables
    // them.
    d.controls.push_back(
        pushButton(EventListDeleteButton, DeleteText, x, 40, ButtonWidth, WS_DISABLED));
    d.controls.push_back(
        pushButton(EventListModifyButton, ModifyText, x, 20, ButtonWidth, WS_DISABLED));
    return d;
}

void registerEventListDialog()
{
    registerDialogTemplate(eventListDialog());
}
