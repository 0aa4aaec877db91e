// A window painted like the calendar window, with the settings, events and displayed month a
// test gives, and helpers to read back where things were drawn.
#pragma once

#include "common/view_state.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "platform/pm.h"
#include "platform/seam/pmtest.h"
#include "view/month_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewtest {

int floorDiv(int a, int b);
// Zeller's congruence, proleptic Gregorian: 0 = Sunday ... 6 = Saturday.
int zellerWeekday(int year, int month, int day);

inline ULONG rgb(LONG index)
{
    return static_cast<ULONG>(colourIndexToRGB(index));
}

// The window's pixels at one moment, addressed in PM coordinates (y up).
struct Picture {
    std::vector<ULONG> rows;  // from the top
    LONG width = 0;
    LONG height = 0;
    ULONG at(LONG x, LONG y) const { return rows[(height - 1 - y) * width + x]; }
    bool inside(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // How many pixels of colour lie in the rectangle (left, bottom inclusive; right, top not).
    int count(const RECTL& area, ULONG colour) const;
    // The smallest rectangle (inclusive corners) holding every pixel of colour in area;
    // empty (left > right) when there is none.
    RECTL bounds(const RECTL& area, ULONG colour) const;
};

struct Cell {
    RECTL area;   // the cell between its grid lines, from viewState's geometry
    POINTL free;  // a point in the cell's lower left, away from the number and the lines
};

class MonthViewTest : public ::testing::Test {
protected:
    static constexpr LONG Width = 700;
    static constexpr LONG Height = 490;

    void SetUp() override;
    void TearDown() override;

    // Shows the month in the window and runs the paint it causes.
    void show(int year, int month);
    void repaint();
    Picture picture() const;
    void setFont(const char* font);
    // An event of that date; completed or not. Year 1 is every year, month 13 every month.
    static void addEvent(int year, int month, int day, bool completed = false);
    // Row 0 is the top row, column 0 Sunday.
    Cell cell(int row, int column) const;
    // The cell of a day of the displayed month by an independent weekday computation.
    Cell cellOfDay(int day) const;
    // One-line extent of text measured in the window's font with its top left at (0, top).
    RECTL measure(const std::string& text) const;

    pmtest::Session session_;
    HWND window_ = NULLHANDLE;
};

}  // namespace viewtest
