// Work that parts of the layer do at every start (WinInitialize), such as registering their
// window classes, without the start-up code naming them. A part declares, at namespace scope
// in a source file that the program links whenever it uses that part:
//     static pmcore::StartupHook registerMyClasses(&myRegistrationFunction);
#pragma once

namespace pmcore {

class StartupHook {
public:
    explicit StartupHook(void (*hook)());
};

// Runs every hook, in the order they were declared (WinInitialize calls it).
void runStartupHooks();

}  // namespace pmcore
