// The sound seam: an observer on the MCI string commands and a switch in the MCIAPI package.
#include "platform/seam/sound_seam.h"

#include <csignal>

#include "platform/core/quit_signals.h"
#include "platform/rexx/mciapi.h"
#include "platform/rexx/regina.h"
#include "platform/sound/mci_observer.h"
#include "platform/sound/wave_output.h"

namespace pmtest {

namespace {

constexpr const char* NoSuchLibrary = "libnudgelet-no-such-library.so.0";

// The observer is a plain function pointer that carries no object, so the list lives here and all
// recorders share it, which is why only one may live at a time.
std::vector<MciCommand>& recorded()
{
    static std::vector<MciCommand> list;
    return list;
}

// A signal of 0 means nothing is armed, whatever the command text is.
struct ArmedSignal {
    std::string command;
    int signal = 0;
};
ArmedSignal armed;

void record(std::string_view command)
{
    recorded().push_back(MciCommand{std::string(command), WinQueryPointer(HWND_DESKTOP)});
    // The whole text must match. The arming is not cleared here, so a later command with the same
    // text raises the signal again.
    if (armed.signal != 0 && command == armed.command)
        raise(armed.signal);
}

}  // namespace

MciRecorder::MciRecorder()
{
    recorded().clear();
    pmsound::setCommandObserver(record);
}

MciRecorder::~MciRecorder()
{
    // The observer goes first, so no command can be added once the list is cleared.
    pmsound::setCommandObserver(nullptr);
    recorded().clear();
    if (armed.signal != 0)
        pmcore::forgetQuitSignal();
    armed = {};
}

void MciRecorder::raiseAt(const std::string& command, int signal)
{
    // Replaces any earlier arming, so only the last command and signal count.
    armed = {command, signal};
}

const std::vector<MciCommand>& MciRecorder::commands() const
{
    return recorded();
}

std::vector<std::string> MciRecorder::texts() const
{
    std::vector<std::string> out;
    for (const MciCommand& c : recorded())
        out.push_back(c.text);
    return out;
}

void refuseMciPackageCalls(bool refuse)
{
    pmrexx::setMciPackageRefusesCalls(refuse);
}

MissingLibrary::MissingLibrary(Which which) : which_(which)
{
    if (which_ == Interpreter)
        pmrexx::setReginaSoname(NoSuchLibrary);
    else
        pmsound::setSoundLibrarySonames(NoSuchLibrary, NoSuchLibrary);
}

// Resets only the override that this object's constructor set, as which_ remembers it.
MissingLibrary::~MissingLibrary()
{
    if (which_ == Interpreter)
        pmrexx::setReginaSoname(nullptr);
    else
        pmsound::setSoundLibrarySonames(nullptr, nullptr);
}

}  // namespace pmtest
