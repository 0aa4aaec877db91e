// Registers the reminding dialogs' templates, each kept beside the procedure that runs it.
#include "remind/dialogs.h"

#include "remind/reminder_ids.h"
#include "remind/reminder_options_ids.h"

void registerRemindDialogs()
{
    registerReminderDialog();
    registerReminderOptionsDialog();
}
