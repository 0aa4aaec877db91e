// The one ViewState record of the program.
#include "app/view_state.h"

ViewState viewState;
