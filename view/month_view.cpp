// The month view of the calendar window and of the sample calendars in the options dialogs.
#include "view/month_view.h"

#include "common/view_state.h"
#include "model/event.h"
#include "model/event_table.h"
#include "model/month_names.h"
#include "model/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

const char* const MonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const WeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
const char* const WeekdayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

const char* const TitleFormat = "%04d %s";
const char* const DayNumberFormat = "%2d";

constexpr int Columns = 7;
constexpr int Rows = 6;
constexpr ULONG ConversionFailedTone = 300;    // Hz
constexpr ULONG ConversionFailedLength = 300;  // ms

enum class DayStatus : UCHAR {
    None,
    AllComplete,
    Incomplete
};

// One navigation mark: four points as fractions of the grid width and the title height.
struct MarkShape {
    double fx[4];
    double fy[4];
};
// Next month, today's month, previous month; pointer input hit-tests the same fractions.
constexpr MarkShape NavigationMarks[3] = {
    {{0.96, 0.97, 0.96, 0.96}, {0.1, 0.5, 0.9, 0.1}},
    {{0.93, 0.92, 0.93, 0.94}, {0.1, 0.5, 0.9, 0.5}},
    {{0.90, 0.89, 0.90, 0.90}, {0.1, 0.5, 0.9, 0.1}},
};

// Everything one paint works with; lives on the stack for the paint only.
struct Layout {
    RECTL window;
    RECTL grid;
    float width;        // W
    float height;       // H
    float columnWidth;  // cw = W / 7
    float rowHeight;    // rh = H / 6
    float titleBottom;
    float titleHeight;
    RECTL quickBox;
    int weekday;  // of the 1st, 0 = Sunday
    int days;
    int cursorDay;  // the keyboard's day cursor in the calendar window; 0 for none
};

void drawBox(HPS hps, LONG colour, LONG control, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL from = {x0, y0};
    POINTL to = {x1, y1};
    GpiSetColor(hps, colour);
    GpiMove(hps, &from);
    GpiBox(hps, control, &to, 0, 0);
}

void drawLine(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL from = {x0, y0};
    POINTL to = {x1, y1};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
}

// The days of the month and the column of its 1st.
void findMonth(Layout& layout)
{
    layout.days = daysInMonth(viewState.dates.displayedMonth, viewState.dates.displayedYear);
    layout.weekday =
        firstWeekdayConversion(viewState.dates.displayedYear, viewState.dates.displayedMonth);
    if (layout.weekday < 0 || layout.weekday > 6) {
        DosBeep(ConversionFailedTone, ConversionFailedLength);
        layout.weekday = 0;  // the 1st goes in the Sunday column
    }
}

// The title centred at the top, measured at the top left. Gives the grid's top.
LONG drawTitle(HPS hps, Layout& layout)
{
    int month = viewState.dates.displayedMonth;
    const char* name = "";
    if (month >= 1 && month <= 12)
        name = settings.AbbrvMonth ? MonthAbbreviations[month - 1] : MonthNames[month - 1];
    char title[128];
    std::snprintf(title, sizeof title, TitleFormat, static_cast<int>(viewState.dates.displayedYear),
                  name);

    RECTL rect = layout.window;
    WinDrawText(hps, -1, title, &rect, settings.Clr_Text, settings.Clr_Middle, DT_CENTER | DT_TOP);
    RECTL extent = layout.window;
    WinDrawText(hps, -1, title, &extent, settings.Clr_Text, settings.Clr_Middle,
                DT_LEFT | DT_TOP | DT_QUERYEXTENT);
    layout.titleBottom = static_cast<float>(extent.yBottom);
    layout.titleHeight = static_cast<float>(std::abs(extent.yTop - extent.yBottom - 1));
    return static_cast<LONG>(layout.titleBottom - 1);
}

// The weekday names in a row under the title. Gives the lowered grid top.
LONG drawWeekdayNames(HPS hps, const Layout& layout, LONG gridTop)
{
    LONG w = layout.window.xRight / Columns;
    const char* const* names = settings.AbbrvWeekDays ? WeekdayAbbreviations : WeekdayNames;
    for (LONG i = 0; i < Columns; ++i) {
        RECTL label = {w * i + 1, static_cast<LONG>(layout.titleBottom - layout.titleHeight),
                       w * (i + 1) - 1, static_cast<LONG>(layout.titleBottom)};
        WinDrawText(hps, -1, names[i], &label, settings.Clr_Text, settings.Clr_Middle,
                    DT_CENTER | DT_TOP);
    }
    return static_cast<LONG>(gridTop - layout.titleHeight);
}

// The grid and the quick reminder box below the title.
void computeGrid(Layout& layout, LONG gridTop)
{
    layout.grid = {0, 0, layout.window.xRight, gridTop};
    layout.width = static_cast<float>(layout.grid.xRight - layout.grid.xLeft);
    layout.height = static_cast<float>(layout.grid.yTop - layout.grid.yBottom);
    layout.columnWidth = layout.width / Columns;
    layout.rowHeight = layout.height / Rows;
    layout.quickBox = {static_cast<LONG>(layout.width / 7 * 2 + 3), 0,
                       static_cast<LONG>(layout.width), static_cast<LONG>(layout.height / 6 - 3)};
}

void storeGeometry(const Layout& layout)
{
    viewState.layout.gridRect = {layout.grid.xLeft, layout.grid.yBottom, layout.grid.xRight,
                                 layout.grid.yTop};
    viewState.layout.gridWidth = layout.width;
    viewState.layout.gridHeight = layout.height;
    viewState.layout.titleBottom = layout.titleBottom;
    viewState.layout.titleHeight = layout.titleHeight;
    viewState.layout.quickBox = {layout.quickBox.xLeft, layout.quickBox.yBottom,
                                 layout.quickBox.xRight, layout.quickBox.yTop};
    viewState.layout.firstDayOffset = static_cast<std::int8_t>(-layout.weekday);
    viewState.layout.daysInDisplayedMonth = static_cast<UCHAR>(layout.days);
}

// The three marks at the right of the title line, filled in one call.
void drawNavigationMarks(HPS hps, const Layout& layout)
{
    LONG tb = static_cast<LONG>(layout.titleBottom);
    LONG th = static_cast<LONG>(layout.titleHeight);
    POINTL points[3][4];
    POLYGON polygons[3];
    for (int m = 0; m < 3; ++m) {
        for (int p = 0; p < 4; ++p) {
            points[m][p].x = static_cast<LONG>(layout.width * NavigationMarks[m].fx[p]);
            points[m][p].y = static_cast<LONG>(tb + th * NavigationMarks[m].fy[p]);
        }
        polygons[m] = {4, points[m]};
    }
    GpiSetColor(hps, settings.Clr_Dark);
    GpiPolygons(hps, 3, polygons, POLYGON_NOBOUNDARY | POLYGON_WINDING, 0);
}

// Where the number stands in its cell.
ULONG dayNumberPlacement()
{
    switch (settings.DayAlign) {
    case 2:
        return DT_CENTER | DT_VCENTER;
    case 3:
        return DT_RIGHT | DT_TOP;
    default:
        return DT_LEFT | DT_TOP;
    }
}

// Which days of the displayed month have events, and whether all are completed.
void findDayStatus(DayStatus (&status)[32])
{
    for (DayStatus& s : status)
        s = DayStatus::None;
    // Event years are kept in 16 bits, so the displayed year is compared in 16 bits too.
    USHORT year = static_cast<USHORT>(viewState.dates.displayedYear);
    UCHAR count = eventCount();
    for (UCHAR i = 0; i < count; ++i) {
        const Event* event = eventAt(i);
        if (event->year() != EveryYear && event->year() != year)
            continue;
        if (event->month() != EveryMonth && event->month() != viewState.dates.displayedMonth)
            continue;
        UCHAR day = event->day();
        if (day < 1 || day > 31)
            continue;
        if (!event->completed())
            status[day] = DayStatus::Incomplete;
        else if (status[day] != DayStatus::Incomplete)
            status[day] = DayStatus::AllComplete;
    }
}

// A flat or etched frame just outside the number drawn in cell.
void drawNumberFrame(HPS hps, const Layout& layout, const char* number, const RECTL& cell)
{
    RECTL extent = cell;
    WinDrawText(hps, -1, number, &extent, settings.Clr_Text, settings.Clr_Middle,
                DT_LEFT | DT_TOP | DT_QUERYEXTENT);
    // In 64 bits: a window at the ends of LONG's range has cells whose edges are at them too.
    const std::int64_t el = extent.xLeft, eb = extent.yBottom, er = extent.xRight, et = extent.yTop;
    bool etched = settings.Drw3DCal != 0;
    struct {
        std::int64_t x0, y0, x1, y1;
        LONG colour;
    } boxes[3] = {
        {el - 2, et, er, eb - 2, etched ? settings.Clr_Light : settings.Clr_Middle},
        {el, et + 2, er + 2, eb, etched ? settings.Clr_Dark : settings.Clr_Middle},
        {el - 1, et + 1, er + 1, eb - 1, etched ? settings.Clr_Middle : settings.Clr_Dark},
    };
    for (auto& box : boxes) {
        if (settings.DayAlign == 3) {
            // The number stands at the right of its cell: move the frame with it.
            float shift = layout.columnWidth - float(er - el) - 2;
            box.x0 = static_cast<std::int64_t>(double(box.x0) + shift);
            box.x1 = static_cast<std::int64_t>(double(box.x1) + shift);
        }
        drawBox(hps, box.colour, DRO_OUTLINE, heldToLong(box.x0), heldToLong(box.y0),
                heldToLong(box.x1), heldToLong(box.y1));
    }
}

// The keyboard's day cursor: a dotted frame inside the cell, in the colour of the day's
// number, so that it stands out from the cell's colour and from today's frame on the lines.
// A number at the top of the cell stays above the frame, clear of its dots.
void drawCursor(HPS hps, const char* number, const RECTL& cell, DayStatus status)
{
    constexpr LONG Inset = 3;
    std::int64_t top = std::int64_t(cell.yTop) - Inset;
    if (settings.DayAlign != 2) {
        RECTL extent = cell;
        WinDrawText(hps, -1, number, &extent, settings.Clr_Text, settings.Clr_Middle,
                    DT_LEFT | DT_TOP | DT_QUERYEXTENT);
        top = std::int64_t(extent.yBottom) - Inset;
    }
    const std::int64_t left = std::int64_t(cell.xLeft) + Inset;
    const std::int64_t right = std::int64_t(cell.xRight) - Inset;
    const std::int64_t bottom = std::int64_t(cell.yBottom) + Inset;
    if (right <= left || top <= bottom)
        return;
    LONG colour = status == DayStatus::AllComplete  ? settings.Clr_DoneText
                  : status == DayStatus::Incomplete ? settings.Clr_HighTxt
                                                    : settings.Clr_Text;
    GpiSetLineType(hps, LINETYPE_DOT);
    drawBox(hps, colour, DRO_OUTLINE, heldToLong(left), heldToLong(bottom), heldToLong(right),
            heldToLong(top));
    GpiSetLineType(hps, LINETYPE_DEFAULT);
}

// The numbered days, coloured by their status, with their frames.
void drawDays(HPS hps, const Layout& layout)
{
    DayStatus status[32];
    findDayStatus(status);
    ULONG placement = dayNumberPlacement();
    bool framed = settings.DrwBdrAroundDay && settings.DayAlign != 2;
    const float cw = layout.columnWidth;
    const float rh = layout.rowHeight;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            int d = r * Columns + c - layout.weekday + 1;
            if (d < 1 || d > layout.days)
                continue;
            RECTL cell;
            cell.xLeft = static_cast<LONG>(layout.grid.xLeft + cw * c + 1);
            cell.xRight = static_cast<LONG>(cell.xLeft + cw - 1);
            cell.yTop = static_cast<LONG>(layout.grid.yTop - rh * r - 1);
            cell.yBottom = static_cast<LONG>(cell.yTop - rh + 1);
            char number[128];
            std::snprintf(number, sizeof number, DayNumberFormat, d);
            switch (status[d]) {
            case DayStatus::None:
                WinDrawText(hps, -1, number, &cell, settings.Clr_Text, settings.Clr_Middle,
                            placement);
                break;
            case DayStatus::AllComplete:
                WinDrawText(hps, -1, number, &cell, settings.Clr_DoneText,
                            settings.Clr_DoneHighlight, placement | DT_ERASERECT);
                break;
            case DayStatus::Incomplete:
                WinDrawText(hps, -1, number, &cell, settings.Clr_HighTxt, settings.Clr_Highlight,
                            placement | DT_ERASERECT);
                break;
            }
            if (framed)
                drawNumberFrame(hps, layout, number, cell);
            if (d == layout.cursorDay)
                drawCursor(hps, number, cell, status[d]);
        }
    }
}

// Light, dark and middle passes of the lines; the bottom row stays open from the
// third column on, where the quick reminder box lies.
void drawGridLines(HPS hps, const Layout& layout)
{
    bool etched = settings.Drw3DCal != 0;
    const struct {
        int offset;
        LONG colour;
    } passes[3] = {
        {-1, etched ? settings.Clr_Light : settings.Clr_Middle},
        {+1, etched ? settings.Clr_Dark : settings.Clr_Middle},
        {0, etched ? settings.Clr_Middle : settings.Clr_Dark},
    };
    const RECTL& g = layout.grid;
    for (const auto& pass : passes) {
        GpiSetColor(hps, pass.colour);
        for (int i = 0; i <= Columns; ++i) {
            LONG x = static_cast<LONG>(g.xLeft + layout.columnWidth * i + pass.offset);
            LONG bottom = i < 3 ? g.yBottom : static_cast<LONG>(g.yBottom + layout.rowHeight);
            drawLine(hps, x, g.yTop, x, bottom);
        }
        for (int j = 0; j <= Rows; ++j) {
            LONG y = static_cast<LONG>(g.yTop - layout.rowHeight * j + pass.offset);
            drawLine(hps, g.xLeft, y, g.xRight, y);
        }
    }
}

// Two boxes on the grid lines of today's cell.
void drawToday(HPS hps, const Layout& layout)
{
    int o = viewState.dates.today.day + layout.weekday - 1;
    int row = o / Columns;
    int column = o % Columns;
    LONG x0 = static_cast<LONG>(column * layout.columnWidth);
    LONG y0 = static_cast<LONG>((5 - row) * layout.rowHeight);
    LONG x1 = static_cast<LONG>(x0 + layout.columnWidth);
    LONG y1 = static_cast<LONG>(y0 + layout.rowHeight);
    drawBox(hps, settings.Clr_DayColor, DRO_OUTLINE, x0, y0, x1, y1);
    drawBox(hps, settings.Clr_DayColor, DRO_OUTLINE, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
}

}  // namespace

int weekdayOfFirst(int year, int month)
{
    std::tm date = {};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = 1;
    date.tm_isdst = -1;  // daylight saving as the library knows it for that date
    date.tm_wday = -1;   // mktime sets it only on success; its result -1 is also a real time
    std::time_t seconds = std::mktime(&date);
    if (date.tm_wday < 0)
        return -1;
    std::tm local;
    if (!localtime_r(&seconds, &local))
        return -1;
    return local.tm_wday;
}

FirstWeekdayConversion firstWeekdayConversion = weekdayOfFirst;

void paintMonthView(HPS hps, HWND target, PCRECTL update, BOOL calendarWindow)
{
    Layout layout = {};
    findMonth(layout);
    WinFillRect(hps, update, settings.Clr_Middle);
    WinQueryWindowRect(target, &layout.window);
    LONG gridTop = drawTitle(hps, layout);
    if (settings.LabelDays)
        gridTop = drawWeekdayNames(hps, layout, gridTop);
    computeGrid(layout, gridTop);
    if (calendarWindow) {
        storeGeometry(layout);
        layout.cursorDay = viewState.input.cursorDay;
    }
    drawNavigationMarks(hps, layout);
    drawDays(hps, layout);
    if (settings.DrwCalBdrLines)
        drawGridLines(hps, layout);
    // Whether or not there are lines: the bottom edge under the quick reminder box is cleared.
    drawBox(hps, settings.Clr_Middle, DRO_FILL, layout.quickBox.xLeft, 0, layout.quickBox.xRight,
            2);
    if (settings.HighlightToday && viewState.dates.today.month == viewState.dates.displayedMonth &&
        viewState.dates.today.year == viewState.dates.displayedYear)
        drawToday(hps, layout);
}

namespace {

// The column of the displayed month's 1st, as the next paint lays it out.
int firstColumn()
{
    int weekday =
        firstWeekdayConversion(viewState.dates.displayedYear, viewState.dates.displayedMonth);
    return weekday < 0 || weekday > 6 ? 0 : weekday;
}

// "Friday 25 December 2026, today: Standup, 10:16, done; Lunch, 12:30".
std::string dayDescription(int day, int column)
{
    std::string text = std::string(WeekdayNames[column % Columns]) + " " + std::to_string(day) +
                       " " + MonthNames[viewState.dates.displayedMonth - 1] + " " +
                       std::to_string(viewState.dates.displayedYear);
    if (viewState.dates.today.day == day &&
        viewState.dates.today.month == viewState.dates.displayedMonth &&
        viewState.dates.today.year == viewState.dates.displayedYear)
        text += ", today";
    const USHORT year = static_cast<USHORT>(viewState.dates.displayedYear);
    std::string events;
    for (UCHAR i = 0; i < eventCount(); ++i) {
        const Event* e = eventAt(i);
        if ((e->year() != EveryYear && e->year() != year) ||
            (e->month() != EveryMonth && e->month() != viewState.dates.displayedMonth) ||
            e->day() != day)
            continue;
        char time[16];
        std::snprintf(time, sizeof time, "%d:%02d", e->hour(), e->minute());
        events += (events.empty() ? "" : "; ") + e->name().value_or("") + ", " + time;
        if (e->completed())
            events += ", done";
    }
    if (!events.empty())
        text += ": " + events;
    return text;
}

}  // namespace

SHORT monthViewCellOf(int day)
{
    return SHORT(day - 1 + firstColumn());
}

MRESULT describeMonthView(HWND client, PACCESSINFO info, SHORT item)
{
    if (item < 0) {
        WinDefWindowProc(client, WM_QUERYACCESSINFO, MPFROMP(info), MPFROMSHORT(item));
        info->role = ACCROLE_TABLE;
        info->items = Rows * Columns;
        info->state |= ACCS_FOCUSABLE;
        std::snprintf(info->name, sizeof info->name, "%s %d",
                      MonthNames[(viewState.dates.displayedMonth + 11) % 12],
                      int(viewState.dates.displayedYear));
        return MRFROMLONG(TRUE);
    }
    if (item >= Rows * Columns)
        return MRFROMLONG(FALSE);
    const int row = item / Columns, column = item % Columns;
    info->role = ACCROLE_CELL;
    info->state |= ACCS_SELECTABLE;
    const double cw = viewState.layout.gridWidth / double(Columns);
    const double rh = viewState.layout.gridHeight / double(Rows);
    const GridRect& g = viewState.layout.gridRect;
    info->rect = {LONG(g.left + cw * column), LONG(g.top - rh * (row + 1)),
                  LONG(g.left + cw * (column + 1)), LONG(g.top - rh * row)};
    const int day = item - firstColumn() + 1;
    if (day < 1 || day > daysInMonth(viewState.dates.displayedMonth, viewState.dates.displayedYear))
        return MRFROMLONG(TRUE);
    std::string name = dayDescription(day, column);
    std::snprintf(info->name, sizeof info->name, "%s", name.c_str());
    if (day == viewState.input.cursorDay)
        info->state |= ACCS_FOCUSED | ACCS_SELECTED;
    return MRFROMLONG(TRUE);
}

MRESULT paintCalendarWindow(HWND hwnd)
{
    RECTL update{};
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    paintMonthView(hps, hwnd, &update, TRUE);
    WinEndPaint(hps);
    return MRFROMLONG(0);
}
