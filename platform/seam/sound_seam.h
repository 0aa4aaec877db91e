// The test seam for sound: records every MCI command string with the pointer shown while it
// ran, and can make the MCIAPI package refuse its calls so that a script stops with an error.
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
    ~MciRecorder();
    MciRecorder(const MciRecorder&) = delete;
    MciRecorder& operator=(const MciRecorder&) = delete;
    const std::vector<MciCommand>& commands() const;
    std::vector<std::string> texts() const;
};

// While set, mciRxInit, mciRxSendString and mciRxExit are incorrect calls (REXX error 40).
void refuseMciPackageCalls(bool refuse);

}  // namespace pmtest
