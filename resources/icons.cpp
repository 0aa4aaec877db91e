// The icon images, drawn into 32 x 32 pixel rows from the top.
#include "resources/icons.h"

#include "resources/resource_ids.h"

namespace {

constexpr ULONG Clear = 0x00000000;
constexpr ULONG Outline = 0xff303030;
constexpr ULONG Paper = 0xfffdfdf8;
constexpr ULONG Header = 0xffc8322d;
constexpr ULONG Ring = 0xff5a5a5a;
constexpr ULONG DayCell = 0xffb9c3cf;
constexpr ULONG Today = 0xfff2c230;
constexpr ULONG Note = 0xfffff3a6;
constexpr ULONG Box = 0xff404040;
constexpr ULONG Tick = 0xff2e9a3e;
constexpr ULONG Writing = 0xff6f7f96;

struct Canvas {
    IconTemplate icon;

    explicit Canvas(ULONG id)
    {
        icon.id = id;
        icon.width = IconSize;
        icon.height = IconSize;
        icon.pixels.assign(IconSize * IconSize, Clear);
    }
    void set(LONG x, LONG y, ULONG colour)
    {
        if (x >= 0 && y >= 0 && x < IconSize && y < IconSize)
            icon.pixels[y * IconSize + x] = colour;
    }
    // Columns x0..x1 and rows y0..y1, both ends included, rows counted from the top.
    void fill(LONG x0, LONG y0, LONG x1, LONG y1, ULONG colour)
    {
        for (LONG y = y0; y <= y1; ++y)
            for (LONG x = x0; x <= x1; ++x)
                set(x, y, colour);
    }
    void frame(LONG x0, LONG y0, LONG x1, LONG y1, ULONG colour)
    {
        fill(x0, y0, x1, y0, colour);
        fill(x0, y1, x1, y1, colour);
        fill(x0, y0, x0, y1, colour);
        fill(x1, y0, x1, y1, colour);
    }
};

}  // namespace

IconTemplate calendarIcon()
{
    Canvas c(CalendarResourceId);
    c.fill(3, 5, 28, 29, Paper);
    c.fill(3, 5, 28, 11, Header);
    c.frame(3, 5, 28, 29, Outline);
    // Two binder rings over the top edge.
    for (LONG x : {9, 21}) {
        c.fill(x, 2, x + 2, 8, Ring);
        c.fill(x + 1, 3, x + 1, 7, Paper);
    }
    // Four rows of six days; one of them is today.
    for (LONG row = 0; row < 4; ++row)
        for (LONG col = 0; col < 6; ++col) {
            LONG x = 5 + col * 4;
            LONG y = 14 + row * 4;
            c.fill(x, y, x + 2, y + 2, (row == 1 && col == 3) ? Today : DayCell);
        }
    c.icon.drawn = CalendarIconPictures;
    return c.icon;
}

IconTemplate toDoIcon()
{
    Canvas c(ToDoResourceId);
    c.fill(4, 2, 27, 29, Note);
    c.frame(4, 2, 27, 29, Outline);
    // Three items: a box, ticked for the first two, and a line of writing.
    for (LONG item = 0; item < 3; ++item) {
        LONG top = 6 + item * 8;
        c.frame(7, top, 12, top + 5, Box);
        c.fill(15, top + 2, 24, top + 3, Writing);
        if (item < 2) {
            c.set(8, top + 2, Tick);
            c.set(9, top + 3, Tick);
            c.set(9, top + 4, Tick);
            c.set(10, top + 3, Tick);
            c.set(11, top + 2, Tick);
            c.set(12, top + 1, Tick);
            c.set(13, top, Tick);
            c.set(10, top + 4, Tick);
            c.set(11, top + 3, Tick);
            c.set(12, top + 2, Tick);
        }
    }
    c.icon.drawn = ToDoIconPictures;
    return c.icon;
}
