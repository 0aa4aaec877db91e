// --help and --version.
#include "app/command_line.h"

std::optional<std::string> informationRequested(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1)
        return std::nullopt;
    if (arguments[0] == "--help")
        return UsageText;
    if (arguments[0] == "--version")
        return VersionText;
    return std::nullopt;
}
