// The system's requests to end the program: SIGTERM, SIGINT and SIGHUP. The handler notes the
// request, so that a long call into a library (a sound playing) can end early, and writes a
// byte to a pipe whose other end the driver's loop watches; reading it posts WM_QUIT.
#pragma once

namespace pmcore {

// Installs the handler of the three signals, once, and returns the end of its pipe to read
// (the bytes mean nothing); -1 when no pipe could be made, and the signals keep their handlers.
int installQuitSignals();

// True once one of the three signals has come to the handler.
bool quitSignalArrived();

// For the test seam: the request is forgotten, as in a process that never had it.
void forgetQuitSignal();

}  // namespace pmcore
