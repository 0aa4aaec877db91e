// The dialogs of reminding: the reminder itself and the reminder options.
#pragma once

// Makes dialogs 10 and 12 known to the window layer; called once at start-up.
void registerRemindDialogs();
