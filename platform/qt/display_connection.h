// The driver's X display connection: whether it can be opened before Qt tries (Qt aborts when
// it cannot), and what happens when it breaks while the program runs.
#pragma once

namespace pmqt {

// True unless Qt would run on X and cannot open its display; then says so on standard error.
bool displayReachable();

// From now on a broken X connection (the server ended) posts WM_QUIT instead of letting Qt end
// the process: the program's own shutdown runs and saves. Qt's xcb platform calls exit(1) in
// its event dispatch once the connection has an error; this keeps its dispatch from running.
void watchDisplayConnection();
// True once the connection has broken: the driver then makes no more X calls it can avoid.
bool displayLost();

}  // namespace pmqt
