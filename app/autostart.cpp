// The autostart entry: written, removed and read back.
#include "app/autostart.h"

#include "model/program_config.h"
#include "model/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Answers the --autostart command line: runAutostartCommand picks one of three actions on the
// single file that entryPath gives, and their results become the exit status. Turning on resolves
// the calendar path, has autostartEntryText build the entry and replaces the file; turning off
// deletes it; asking reads it back and looks for the calendar line. Nothing is remembered between
// calls, so the desktop entry itself is the only record. Writer and reader share CalendarKey, and
// unescapedValue undoes stringValue, so these must change together.
constexpr const char* CalendarKey = "X-Nudgelet-Calendar=";
constexpr const char* DefaultCalendarName = "DEFAULT.CAL";

bool isValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The leading byte gives the sequence length: 0xC3 shifted right by 5 is 6, so two bytes.
        // A stray continuation byte such as 0xA9 matches no case and gives 0.
        const int length = c < 0x80           ? 1
                           : (c >> 5) == 0x6  ? 2
                           : (c >> 4) == 0xE  ? 3
                           : (c >> 3) == 0x1E ? 4
                                              : 0;
        // 0xC0 and 0xC1 could only begin an overlong form of an ASCII character. The size test
        // must come before the loop below, which reads up to length - 1 bytes ahead.
        if (length == 0 || (length == 2 && c < 0xC2) || i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// A path the entry can carry: UTF-8 (the entry's encoding) without control characters (a line
// end would begin a line of its own).
bool writable(const std::string& path)
{
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return isValidUtf8(path);
}

// A string value of a desktop entry: its one escape the paths need is the backslash.
std::string stringValue(const std::string& text)
{
    std::string value;
    for (const char c : text) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

// One argument of an Exec line: in double quotes, with the four characters that are special
// inside them escaped, and a percent sign doubled so that it is no field code.
std::string execArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

// Reverses stringValue and also takes the other escapes of the format, in case the entry was
// edited by hand. A lone backslash at the very end stays as it is.
std::string unescapedValue(const std::string& value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            text += next == 's'   ? ' '
                    : next == 'n' ? '\n'
                    : next == 't' ? '\t'
                    : next == 'r' ? '\r'
                                  : next;
        } else {
            text += value[i];
        }
    }
    return text;
}

std::string entryPath()
{
    const std::string home = xdgConfigHome();
    return home.empty() ? std::string{} : home + "/autostart/nudgelet.desktop";
}

int turnOn(const std::string& path, const std::string& calendarArgument,
           const std::string& executable)
{
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    // An absolute argument replaces the folder in this join. A relative one is resolved by text
    // alone: ../work.cal in /home/u/docs gives /home/u/work.cal, whether or not the file exists.
    const fs::path calendar = (folder / calendarArgument).lexically_normal();
    const std::optional<std::string> text =
        autostartEntryText({executable, calendar.string(), folder.string()});
    if (!text) {
        std::fprintf(stderr, AutostartBadPathText, calendar.c_str());
        return 1;
    }
    // A failure here is not reported by itself; it shows up when the write below fails.
    fs::create_directories(fs::path(path).parent_path(), error);
    if (!replaceFileContents(path, *text)) {
        std::fprintf(stderr, AutostartWriteError, path.c_str(), std::strerror(errno ? errno : EIO));
        return 1;
    }
    std::printf(AutostartOnText, calendar.c_str(), path.c_str());
    return 0;
}

int turnOff(const std::string& path)
{
    std::error_code error;
    // Removing an entry that is not there returns false without an error, so turning off twice
    // succeeds both times.
    if (!fs::remove(path, error) && error) {
        std::fprintf(stderr, AutostartRemoveError, path.c_str(), error.message().c_str());
        return 1;
    }
    std::fputs(AutostartRemovedText, stdout);
    return 0;
}

int tell(const std::string& path)
{
    const std::optional<std::string> text = readWholeFile(path);
    // An entry hidden by the desktop's own settings starts nothing.
    if (!text || text->find("\nHidden=true") != std::string::npos) {
        std::fputs(AutostartOffText, stdout);
        return 0;
    }
    // An entry without the calendar line still counts as on, but no calendar can be named for it.
    if (std::optional<std::string> calendar = autostartCalendar(*text))
        std::printf(AutostartOnText, calendar->c_str(), path.c_str());
    else
        std::printf(AutostartOtherText, path.c_str());
    return 0;
}

}  // namespace

std::optional<std::string> autostartEntryText(const AutostartEntry& entry)
{
    for (const std::string* path : {&entry.executable, &entry.calendar, &entry.folder})
        if (!writable(*path))
            return std::nullopt;
    // The Exec line is escaped twice, first as quoted arguments and then as a string value, and
    // the order matters. A dollar sign becomes \$ and then \\$; a backslash ends up as four there
    // but as two in Path.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Nudgelet\n"
           "Comment=Starts Nudgelet at login, so that its reminders come when they are due\n"
           "Icon=nudgelet\n"
           "Exec=" +
           stringValue(execArgument(entry.executable) + " " + execArgument(entry.calendar)) +
           "\n"
           "Path=" +
           stringValue(entry.folder) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n" +
           CalendarKey + stringValue(entry.calendar) + "\n";
}

std::optional<std::string> autostartCalendar(const std::string& text)
{
    // The leading newline ties the match to the start of a line, so the key inside another value
    // is not taken for it.
    const std::string key = std::string("\n") + CalendarKey;
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = at + key.size();
    // On a last line without a newline, find gives npos; the count is then still huge and substr
    // stops at the end of the text.
    return unescapedValue(text.substr(start, text.find('\n', start) - start));
}

std::optional<int> runAutostartCommand(const std::vector<std::string>& arguments,
                                       const std::string& executable)
{
    if (arguments.empty() || arguments[0] != "--autostart")
        return std::nullopt;
    const std::string path = entryPath();
    if (path.empty()) {
        std::fputs(AutostartNoConfigHome, stderr);
        return 1;
    }
    if (arguments.size() == 1)
        return tell(path);
    // An empty calendar argument counts as none given and falls back to DEFAULT.CAL. Surplus
    // arguments match neither branch and end in the usage text with status 2.
    if (arguments[1] == "on" && arguments.size() <= 3)
        return turnOn(path,
                      arguments.size() == 3 && !arguments[2].empty() ? arguments[2]
                                                                     : DefaultCalendarName,
                      executable);
    if (arguments[1] == "off" && arguments.size() == 2)
        return turnOff(path);
    std::fputs(AutostartUsage, stderr);
    return 2;
}
