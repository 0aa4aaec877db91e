// The MCI string commands: devices by alias, each a wave output. Commands are words; the
// first names the command, the second the device, the rest are keywords, except that load
// takes everything after the device up to a final " wait" as the file's path.
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm_mci.h"
#include "platform/sound/mci_observer.h"
#include "platform/sound/wave_output.h"

namespace pmsound {

namespace {

// Each command string goes to the observer, is split into words and is dispatched on its first
// word to one handler, which returns an MCIERR code. The handlers share a table of devices keyed
// by lower-case alias: open adds an entry, load and play look one up, close erases it, so a device
// must be opened before it is named. Load works on the raw text, since a path may contain spaces.
CommandObserver commandObserver = nullptr;

// The cast to unsigned char is needed because tolower is undefined for negative char values other
// than EOF.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool sameWord(std::string_view a, std::string_view b)
{
    return lower(a) == lower(b);
}

// The views point into the caller's text, which must outlive them. Only spaces separate words, and
// a run of them yields no empty word.
std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ')
            ++i;
        if (i > start)
            out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Devices by their alias, lower case.
std::map<std::string, std::unique_ptr<WaveOutput>>& devices()
{
    static std::map<std::string, std::unique_ptr<WaveOutput>> table;
    return table;
}

WaveOutput* deviceOf(std::string_view alias)
{
    // find rather than operator[], so that an unknown alias leaves no null entry behind.
    auto it = devices().find(lower(alias));
    return it == devices().end() ? nullptr : it->second.get();
}

// The keywords after the device: only wait (every command waits anyway).
ULONG onlyWait(const std::vector<std::string_view>& w, size_t from)
{
    for (size_t i = from; i < w.size(); ++i)
        if (!sameWord(w[i], "wait"))
            return MCIERR_UNRECOGNIZED_KEYWORD;
    return MCIERR_SUCCESS;
}

ULONG openDevice(const std::vector<std::string_view>& w)
{
    if (w.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    if (!sameWord(w[1], "waveaudio"))
        return MCIERR_INVALID_DEVICE_NAME;
    // Without an alias the device is filed as "waveaudio", so a second such open is a duplicate.
    std::string alias = "waveaudio";
    for (size_t i = 2; i < w.size(); ++i) {
        if (sameWord(w[i], "alias")) {
            // Steps onto the alias itself, so that the loop does not take it for a keyword.
            if (++i == w.size())
                return MCIERR_MISSING_PARAMETER;
            alias = lower(w[i]);
        } else if (!sameWord(w[i], "shareable") && !sameWord(w[i], "wait")) {
            return MCIERR_UNRECOGNIZED_KEYWORD;
        }
    }
    if (deviceOf(alias))
        return MCIERR_DUPLICATE_ALIAS;
    auto device = std::make_unique<WaveOutput>();
    if (ULONG rc = device->open())
        return rc;
    // Only a device that opened enters the table; a failed one is destroyed on return.
    devices()[alias] = std::move(device);
    return MCIERR_SUCCESS;
}

// Expects the verb at offset 0, as runCommand passes it: the search for the alias starts just past
// its four letters.
ULONG loadFile(std::string_view command)
{
    // "load" ALIAS " " PATH [" wait"]
    size_t aliasStart = command.find_first_not_of(' ', 4);
    if (aliasStart == std::string_view::npos)
        return MCIERR_MISSING_PARAMETER;
    size_t aliasEnd = command.find(' ', aliasStart);
    if (aliasEnd == std::string_view::npos)
        return MCIERR_MISSING_PARAMETER;
    WaveOutput* device = deviceOf(command.substr(aliasStart, aliasEnd - aliasStart));
    if (!device)
        return MCIERR_INVALID_DEVICE_NAME;
    // For "load snd my file.wav wait" the alias ends at 8, the path starts at 9, and "my file.wav"
    // remains once the suffix is cut.
    std::string_view path = command.substr(aliasEnd + 1);
    if (path.size() >= 5 && sameWord(path.substr(path.size() - 5), " wait"))
        path.remove_suffix(5);
    if (path.empty())
        return MCIERR_MISSING_PARAMETER;
    return device->load(std::string(path));
}

ULONG playDevice(const std::vector<std::string_view>& w)
{
    if (w.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    WaveOutput* device = deviceOf(w[1]);
    if (!device)
        return MCIERR_INVALID_DEVICE_NAME;
    if (ULONG rc = onlyWait(w, 2))
        return rc;
    return device->play();
}

ULONG closeDevice(const std::vector<std::string_view>& w)
{
    if (w.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    auto it = devices().find(lower(w[1]));
    if (it == devices().end())
        return MCIERR_INVALID_DEVICE_NAME;
    // Checked before erasing, so a rejected command leaves the device open.
    if (ULONG rc = onlyWait(w, 2))
        return rc;
    // Destroys the WaveOutput, whose destructor closes its file and output.
    devices().erase(it);
    return MCIERR_SUCCESS;
}

ULONG runCommand(std::string_view command)
{
    std::vector<std::string_view> w = words(command);
    if (w.empty())
        return MCIERR_UNRECOGNIZED_COMMAND;
    std::string verb = lower(w[0]);
    if (verb == "open")
        return openDevice(w);
    // The words are not empty here, so a non-space character is certain to be found.
    if (verb == "load")
        return loadFile(command.substr(command.find_first_not_of(' ')));
    if (verb == "play")
        return playDevice(w);
    if (verb == "close")
        return closeDevice(w);
    return MCIERR_UNRECOGNIZED_COMMAND;
}

}  // namespace

void setCommandObserver(CommandObserver observer)
{
    commandObserver = observer;
}

}  // namespace pmsound

ULONG mciSendString(PCSZ command, PSZ returnString, USHORT returnLength, HWND, USHORT)
{
    // Emptied before any check, so the caller finds a terminated string on errors too.
    if (returnString && returnLength > 0)
        returnString[0] = '\0';
    if (!command)
        return MCIERR_MISSING_PARAMETER;
    std::string_view text(command);
    if (pmsound::commandObserver)
        pmsound::commandObserver(text);
    return pmsound::runCommand(text);
}
