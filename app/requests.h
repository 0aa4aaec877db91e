// One program per calendar file: the claim taken at start-up, and the requests that later
// starts on the same file hand to this program through it (WM_INSTANCEREQUEST, answered by
// the calendar window). A request is a verb and an argument; each verb is one row of the
// table in requests.cpp, whose handler answers with InstReply (at once, or later for work
// that takes time). A verb no row names is answered "error unknown request VERB".
//
//   raise   the windows come to the front, the calendar window restored and active
//   import  PATH: the iCalendar file is merged into the table and saved (--import)
#pragma once

#include "platform/pm.h"

// What the claim on the calendar file found at start-up.
enum class CalendarClaim {
    Held,        // this program runs on the file (or runs unguarded, said on standard error)
    HandedOver,  // another program runs on it and took the request: this start ends, status 0
    NoAnswer     // another program runs on it but did not answer (a box says so): this start
                 // ends, status 1
};

// Within how long the program that holds the file must answer a later start.
inline constexpr ULONG ClaimAnswerMs = 2000;

// Claims the calendar file (calendarFileName, else DEFAULT.CAL) for this program, whose
// calendar window then takes the requests; or asks the program that holds it to raise its
// windows. Says on standard error what it found when that is not a plain claim, and in a
// message box when the program holding the file does not answer.
CalendarClaim claimCalendarFile();

// At the start of shutdown: later starts wait for the claim instead of sending requests.
void stopTakingRequests();
// At the end of shutdown, after the last save: another start may take the file.
void releaseCalendarFile();

// The calendar window's WM_INSTANCEREQUEST: mp1 the request.
MRESULT onInstanceRequest(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
