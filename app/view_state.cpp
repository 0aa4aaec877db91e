// The one ViewState record of the run.
#include "app/view_state.h"

ViewState viewState;
