// The calendar window's menu commands, its closing and its font changes.
#pragma once

#include "common/captions.h"
#include "platform/pm.h"

// The message boxes of New and Save As, under ProgramCaption.
inline constexpr const char* NewQuestion =
    "Are you sure you want to clear all current dates and start a new calendar?  This "
    "operation can not be reversed!";
inline constexpr const char* NewHint =
    "Using the Save... option will overwrite the previous calendar you were using.  Remember "
    "to use Save As... if you wish to start a new calendar file.";
inline constexpr const char* SavedCaption = "Save a calendar file as...";
inline constexpr const char* SavedMessage = "Your calendar file has been saved as %s.";
inline constexpr const char* SaveFailedMessage =
    "There was an error saving your calendar file as %s!\n\nPlease try again once the situation "
    "has been resolved or specify a new filename using Save As...";

// WM_COMMAND: New, Open, Save, Save As, About, Exit and the three options dialogs.
MRESULT onCommand(HWND client, MPARAM mp1, MPARAM mp2);
// WM_CLOSE: saves the calendar; only a successful save lets the program end.
MRESULT onClose(HWND client, MPARAM mp1, MPARAM mp2);
// WM_PRESPARAMCHANGED: a new font repaints the month view.
MRESULT onPresParamChanged(HWND client, MPARAM mp1, MPARAM mp2);
