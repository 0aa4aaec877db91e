// The driver the core draws and waits through.
#include "platform/core/driver.h"

#include <cstdlib>

namespace pmcore {

namespace {
Driver* current = nullptr;
}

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

}  // namespace pmcore
