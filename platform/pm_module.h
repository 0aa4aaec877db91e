// The program's own modules: shared objects that hold the rooms whose outside libraries a start
// does not need (iCalendar, HTTP, the Secret Service, desktop notifications). Each room's door,
// linked into the program, implements the room's header by calling into its module, which is
// opened when the room is first used and stays open. A module lives in lib/<multiarch>/nudgelet/
// beside the program's own folder (/usr/bin/nudgelet: /usr/lib/x86_64-linux-gnu/nudgelet/), the
// build tree laid out alike; nothing from the environment changes where it is looked for.
#pragma once

#include <stdexcept>

// Thrown where a room's module cannot be opened; its text says which and why ("the iCalendar
// module could not be loaded: <reason>"). The feature that needed the room says so and goes on.
struct ModuleUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A module's one exported function, nudgelet_module_<name>: its room's table of functions (a
// struct of pointers, the room's own) when version is the one the module was built with, else
// null. A module's other symbols stay hidden, so that its copy of the program's code binds to
// itself.
#define NUDGELET_MODULE(name, table, tableVersion)                                        \
    extern "C" __attribute__((visibility("default"))) const void* nudgelet_module_##name( \
        unsigned version)                                                               \
    {                                                                                   \
        return version == (tableVersion) ? &(table) : nullptr;                          \
    }

// The table of module name (libnudgelet-<name>.so) for version, the module opened on the first
// call. what names the room in the message of ModuleUnavailable, thrown (on this and every
// later call) when the module is missing, cannot be opened, has no entry or is of another
// build. Safe from any thread.
const void* DosLoadProgramModule(const char* name, const char* what, unsigned version);
