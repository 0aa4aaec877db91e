// A new item added and opened in the editor.
#include "common/new_item.h"

#include "common/captions.h"
#include "common/view_state.h"
#include "model/event_table.h"
#include "model/new_item.h"
#include "model/settings.h"

// Appends a new item at the end of the table, runs the editor on that last position, and takes the
// item out again if the editor returns false.
NewItemOutcome addNewItem(HWND owner, int month, int day, int year, EventEditor editor)
{
    if (!roomForEvent()) {
        WinMessageBox(HWND_DESKTOP, viewState.handles.calendar.frame, NoRoomMessage, ErrorCaption,
                      0, MB_OK | MB_ERROR);
        return NewItemOutcome::NotAdded;
    }
    std::unique_ptr<Event> made = makeNewItem(month, day, year, settings.DaysInAdvance);
    if (!made)
        return NewItemOutcome::NotAdded;
    const Event* added = made.get();
    appendEvent(std::move(made));
    if (editor(owner, std::uint8_t(eventCount() - 1)))
        return NewItemOutcome::Kept;
    // Looked up by address, since the position given to the editor may be stale by now; nothing is
    // removed if the event is no longer found.
    if (std::optional<std::uint8_t> position = positionOfEvent(added))
        removeEventAt(*position);
    return NewItemOutcome::Dropped;
}
