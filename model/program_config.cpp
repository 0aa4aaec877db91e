// The program's own configuration file.
#include "model/program_config.h"

#include "model/safe_file.h"

#include <cstdlib>
#include <optional>

// Finds the configuration folder, reads the file there and parses it line by line into a
// ProgramConfig that starts with its defaults. A missing folder or file gives those defaults
// rather than an error.
std::string xdgConfigHome()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.config";
    return {};
}

static std::string_view trimmed(std::string_view text)
{
    // The carriage return is here for files with CRLF line ends, since lines are split at the line
    // feed alone.
    const std::string_view blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank exists by now, so the second search succeeds: " a=1 " has first 1 and last 3,
    // giving three characters.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// 0 and 1, and the words desktop files and GLib's key files use, "false" and "true".
static std::optional<bool> parseFlag(std::string_view value)
{
    if (value == "1" || value == "true")
        return true;
    if (value == "0" || value == "false")
        return false;
    return std::nullopt;
}

ProgramConfig parseProgramConfig(std::string_view text)
{
    ProgramConfig config;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without a line feed empties text, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[')
            continue;
        // Only the first equals sign splits, so "Notifications=0=1" has the value "0=1", which
        // parseFlag refuses.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Notifications") {
            // The last usable value wins: 0 followed by "maybe" stays off.
            if (std::optional<bool> flag = parseFlag(value))
                config.notifications = *flag;
        }
    }
    return config;
}

ProgramConfig readProgramConfig()
{
    const std::string home = xdgConfigHome();
    // Without this, the path would start at the root folder.
    if (home.empty())
        return {};
    const std::optional<std::string> text = readWholeFile(home + "/nudgelet/nudgelet.conf");
    return text ? parseProgramConfig(*text) : ProgramConfig{};
}
