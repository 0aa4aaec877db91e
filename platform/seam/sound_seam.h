// The test seam for sound: records every MCI command string with the pointer shown while it
// ran, can make the MCIAPI package refuse its calls so that a script stops with an error, and
// can make the interpreter or the sound libraries missing.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace pmtest {

struct MciCommand {
    std::string text;
    HPOINTER pointer;  // WinQueryPointer when the command arrived
};

// Records while it lives; one at a time.
class MciRecorder {
public:
    MciRecorder();
    // Also forgets a request to end that a signal raised here made.
    ~MciRecorder();
    MciRecorder(const MciRecorder&) = delete;
    MciRecorder& operator=(const MciRecorder&) = delete;
    const std::vector<MciCommand>& commands() const;
    std::vector<std::string> texts() const;
    // The signal is raised when the command arrives, before it runs, as when the system sends
    // one while a script runs.
    void raiseAt(const std::string& command, int signal);
};

// While set, mciRxInit, mciRxSendString and mciRxExit are incorrect calls (REXX error 40).
void refuseMciPackageCalls(bool refuse);

// While it lives, the interpreter's library, or libsndfile and ALSA, cannot be opened: the
// layer looks for them under a name no library has, as on a machine without them.
class MissingLibrary {
public:
    enum Which {
        Interpreter,
        Sound
    };
    explicit MissingLibrary(Which which);
    ~MissingLibrary();
    MissingLibrary(const MissingLibrary&) = delete;
    MissingLibrary& operator=(const MissingLibrary&) = delete;

private:
    Which which_;
};

}  // namespace pmtest
