// The dialogs of editing: the event list of a day and the event editor.
#pragma once

// Makes dialogs 5 and 7 known to the window layer; called once at start-up.
void registerEditDialogs();
