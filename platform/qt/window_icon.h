// The icon the window manager shows for a top-level window (its taskbar entry, its switcher).
#pragma once

#include "platform/pm_frame.h"

class QWidget;

namespace pmqt {

// Gives the top-level widget the icon: its pictures drawn at build time when it has them, else
// its pixels.
void giveIcon(QWidget* topLevel, const IconTemplate& icon);

}  // namespace pmqt
