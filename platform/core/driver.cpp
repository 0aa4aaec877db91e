// The driver the core draws and waits through.
#include "platform/core/driver.h"

#include <cstdio>
#include <cstdlib>

namespace pmcore {

namespace {
Driver* current = nullptr;
// Constant-initialised, so a driver's registration from another file's initialiser finds it
// set up whatever the order of initialisation.
DriverFactory defaultFactory = nullptr;
Driver* defaultDriver = nullptr;
}  // namespace

Driver& driver()
{
    if (!current)
        std::abort();  // the layer is used before WinInitialize
    return *current;
}

void setDriver(Driver* d)
{
    current = d;
}

bool hasDriver()
{
    return current != nullptr;
}

bool registerDefaultDriver(DriverFactory make)
{
    defaultFactory = make;
    return true;
}

Driver* makeDefaultDriver()
{
    if (!defaultDriver) {
        if (!defaultFactory) {
            std::fputs("nudgelet: no display driver is linked (link nudgelet_platform_qt)\n",
                       stderr);
            std::abort();
        }
        defaultDriver = defaultFactory();  // null when the display cannot be opened
    }
    return defaultDriver;
}

}  // namespace pmcore
