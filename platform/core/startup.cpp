// The start-up hooks of the layer's parts.
#include "platform/core/startup.h"

#include <vector>

namespace pmcore {

namespace {
// Built on first use: hooks are declared by static objects of other files, whose order of
// construction is not known.
std::vector<void (*)()>& hooks()
{
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

StartupHook::StartupHook(void (*hook)())
{
    if (hook)
        hooks().push_back(hook);
}

void runStartupHooks()
{
    for (void (*hook)() : hooks())
        hook();
}

}  // namespace pmcore
