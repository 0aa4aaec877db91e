// The driver's X display connection: whether it can be opened before Qt tries (Qt aborts when
// it cannot), Qt's own connection, and what happens when it breaks while the program runs.
#pragma once

namespace pmqt {

// True unless Qt would run on X and cannot open its display (tried twice, a moment apart: a
// server that resets after its last client has left takes none meanwhile); then says so on
// standard error. The connection it opened stays open until openApplication has made Qt's,
// so that the server has a client throughout and does not reset in between.
bool displayReachable();

// Makes the QApplication (argc and argv as Qt takes them). When Qt cannot connect to the display
// after all (the server went away since displayReachable), the program says so as it does
// without a display and ends with status 1, instead of Qt's abort.
void openApplication(int& argc, char** argv);

// From now on a broken X connection (the server ended) posts WM_QUIT instead of letting Qt end
// the process: the program's own shutdown runs and saves. Qt's xcb platform calls exit(1) in
// its event dispatch once the connection has an error; this keeps its dispatch from running.
void watchDisplayConnection();
// True once the connection has broken: the driver then makes no more X calls it can avoid.
bool displayLost();

}  // namespace pmqt
