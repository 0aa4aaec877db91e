// Reading the command line.
#include "app/command_line.h"

namespace {

bool looksLikeOption(const std::string& argument)
{
    return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

CommandLine usage(const std::string& why)
{
    CommandLine line;
    line.action = CommandLine::Action::Usage;
    line.text = "nudgelet: " + why + "\n" + UsageText;
    return line;
}

// --export and --import: a file and at most one calendar, neither of them an option.
CommandLine fileCommand(CommandLine::Action action, const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return usage(arguments[0] + " needs the iCalendar file to " +
                     (action == CommandLine::Action::Export ? "write" : "read"));
    if (arguments.size() > 3)
        return usage(arguments[0] + " takes one iCalendar file and one calendar file");
    CommandLine line;
    line.action = action;
    line.icsFile = arguments[1];
    line.files.assign(arguments.begin() + 2, arguments.end());
    return line;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments)
{
    // A typo of an option must not become a calendar file: every argument that looks like
    // an option is one of ours, or the command line is refused.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool known = i == 0 && (a == "--help" || a == "--version" || a == "--export" ||
                                      a == "--import" || a == "--autostart");
        if (looksLikeOption(a) && !known)
            return usage("unknown option " + a);
    }
    if (arguments.empty())
        return {};
    const std::string& first = arguments[0];
    if (first == "--export")
        return fileCommand(CommandLine::Action::Export, arguments);
    if (first == "--import")
        return fileCommand(CommandLine::Action::Import, arguments);
    if (first == "--autostart") {
        CommandLine line;
        line.action = CommandLine::Action::Autostart;
        return line;
    }
    if (first == "--help" || first == "--version") {
        if (arguments.size() > 1)
            return usage(first + " takes no other argument");
        CommandLine line;
        line.action = CommandLine::Action::Print;
        line.text = first == "--help" ? UsageText : VersionText;
        return line;
    }
    CommandLine line;
    line.files = arguments;
    return line;
}
