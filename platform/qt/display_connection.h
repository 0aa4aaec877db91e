// The driver's X display connection: Qt's own, made with a second try and the program's own
// message when it cannot be made (Qt would abort), and what happens when it breaks while the
// program runs.
#pragma once

namespace pmqt {

// Makes the QApplication (argc and argv as Qt takes them). On X, a display that cannot be
// reached is tried once more a moment later (a server that resets after its last client has
// left takes no connection meanwhile); when it still cannot, the program says so in one line on
// standard error and ends with status 1, instead of Qt's abort. Qt's is the program's only
// connection to the display: nothing checks the display before.
void openApplication(int& argc, char** argv);

// From now on a broken X connection (the server ended) posts WM_QUIT instead of letting Qt end
// the process: the program's own shutdown runs and saves. Qt's xcb platform calls exit(1) in
// its event dispatch once the connection has an error; this keeps its dispatch from running.
void watchDisplayConnection();
// True once the connection has broken: the driver then makes no more X calls it can avoid.
bool displayLost();

}  // namespace pmqt
