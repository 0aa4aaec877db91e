// The window layer's API: everything the rest of the program includes from platform/.
#pragma once

#include "platform/pm_access.h"
#include "platform/pm_dlg.h"
#include "platform/pm_frame.h"
#include "platform/pm_gpi.h"
#include "platform/pm_types.h"
#include "platform/pm_win.h"
