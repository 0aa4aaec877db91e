// Outline tracking (WinTrackRect) and what the test seam may do with a track that runs.
#pragma once

#include "platform/pm.h"

namespace pmqt {

// Where a tracked rectangle may go: moved by (dx, dy), kept inside the boundary as a whole,
// on the grid when TF_GRID is set. Pure, so that the rule is tested without a display.
RECTL trackedRect(const TRACKINFO& start, LONG dx, LONG dy);

// The track that runs (for the test seam): false when none does.
bool trackRunning();
// Answers it as the user would: moves the pointer by (dx, dy) (PM directions, y up) and
// releases the button, or presses Escape.
void answerTrack(bool cancel, LONG dx, LONG dy);

}  // namespace pmqt
