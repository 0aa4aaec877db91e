/* What the on-screen stopwatches share (first_paint.c, click_to_paint.c, reminder_paint.c). */
#pragma once

#include <X11/Xlib.h>

/* An X error handler that ignores every error: windows come and go while the tree is walked. */
int ignoreErrors(Display* display, XErrorEvent* error);
/* Milliseconds of CLOCK_MONOTONIC. */
double nowMs(void);
/* The viewable window named name at or under window, or 0. */
Window findNamed(Display* display, Window window, const char* name);
/* Takes the events that have come; whether one was a drawing's report (XDamage, whose first
 * event is damageEvent). */
int damageCame(Display* display, int damageEvent);
