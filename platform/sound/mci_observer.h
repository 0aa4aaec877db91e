// For the test seam: sees every command string mciSendString receives, before it runs.
#pragma once

#include <string_view>

namespace pmsound {

using CommandObserver = void (*)(std::string_view command);
void setCommandObserver(CommandObserver observer);

}  // namespace pmsound
