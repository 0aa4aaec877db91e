// The one ViewState record of the run.
#include "common/view_state.h"

ViewState viewState;
