// The driver's X display connection: whether it can be opened before Qt tries (Qt aborts when
// it cannot), and what happens when it breaks while the program runs.
#pragma once

namespace pmqt {

// True unless Qt would run on X and cannot open its display; then says so on standard error.
bool displayReachable();

}  // namespace pmqt
