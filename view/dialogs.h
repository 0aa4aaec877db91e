// The dialogs of the month view's options: Calendar Options, To Do List Options, Calendar Color
// Options and the colour picker.
#pragma once

// Makes dialogs 3, 6, 9 and 11 known to the window layer; called once at start-up.
void registerViewDialogs();
