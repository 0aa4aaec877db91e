// The quick reminder box, drawn outside painting: it keeps what it shows until the next paint
// of that area or the next day pointed at.
#include "app/quick_reminder.h"

#include "common/view_state.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "model/utf8.h"

#include <cstdio>
#include <string>

namespace {

constexpr ULONG LineFlags = DT_LEFT | DT_TOP | DT_WORDBREAK;

bool listedOn(const Event& event, int day)
{
    return (event.year() == viewState.dates.displayedYear || event.year() == EveryYear) &&
           (event.month() == viewState.dates.displayedMonth || event.month() == EveryMonth) &&
           event.day() == day && (!event.completed() || settings.RemindIfDone);
}

void fillBox(HPS hps, const RECTL& box)
{
    POINTL corner = {box.xLeft, box.yBottom};
    GpiSetColor(hps, settings.Clr_Middle);
    GpiMove(hps, &corner);
    corner = {box.xRight, box.yTop};
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
}

// Draws the caption at the box's top left; gives the first event line, to its right.
RECTL drawCaption(HPS hps, const RECTL& box, int day)
{
    char caption[32];
    std::snprintf(caption, sizeof caption, QuickReminderCaption,
                  static_cast<int>(viewState.dates.displayedMonth), day);
    RECTL place = box;
    WinDrawText(hps, -1, caption, &place, settings.Clr_Text, settings.Clr_Middle, LineFlags);
    // Measured without a word break, so that the two blanks keep the events off the caption.
    RECTL c = box;
    WinDrawText(hps, -1, caption, &c, settings.Clr_Text, settings.Clr_Middle,
                DT_LEFT | DT_TOP | DT_QUERYEXTENT);
    return RECTL{c.xRight, c.yBottom, box.xRight, c.yTop};
}

// Draws one event in line and moves line down by the height of the line drawn.
void drawEventLine(HPS hps, const Event& event, RECTL& line)
{
    std::string text(firstCharacters(event.name().value_or(""), QuickReminderNameChars));
    LONG colour = event.completed() ? settings.Clr_RemindDone : settings.Clr_Text;
    RECTL place = line;
    WinDrawText(hps, -1, text.c_str(), &place, colour, settings.Clr_Middle, LineFlags);
    RECTL e = line;
    WinDrawText(hps, -1, text.c_str(), &e, colour, settings.Clr_Middle, LineFlags | DT_QUERYEXTENT);
    line.yTop = e.yBottom;
    line.yBottom = e.yBottom - (e.yTop - e.yBottom);
}

}  // namespace

void drawQuickReminder(HWND client, int day)
{
    const GridRect& q = viewState.layout.quickBox;
    RECTL box = {q.left, q.bottom, q.right, q.top};
    HPS hps = WinGetPS(client);
    fillBox(hps, box);
    RECTL line = drawCaption(hps, box, day);
    for (int position = 0; position < eventCount() && line.yTop > 0; ++position) {
        const Event* event = eventAt(static_cast<std::uint8_t>(position));
        if (event && listedOn(*event, day))
            drawEventLine(hps, *event, line);
    }
    WinReleasePS(hps);
}
