// The event table: the fixed-pass stable sort, removal order, the bound and the built-in calendar.
#include "model/event_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills the shared event table with events that differ only in date and name, then reads the names
// back by position to see what sorting, appending and removing did to the order. datedEvent()
// supplies the events and tableNames() the order that most tests compare. The fixture empties the
// table before and after each test, because it is global and would carry events over.
std::unique_ptr<Event> datedEvent(int year, int month, int day, int hour, int minute,
                                  const std::string& name)
{
    return makeEvent({.onToDoList = 1,
                      .toDoDaysAhead = 7,
                      .month = month,
                      .day = day,
                      .year = year,
                      .hour = hour,
                      .minute = minute,
                      .reminderKind = ReminderVisual,
                      .soundFile = "DEFAULT.WAV",
                      .name = name});
}

std::vector<std::string> tableNames()
{
    std::vector<std::string> names;
    for (unsigned p = 0; p < eventCount(); ++p)
        names.push_back(eventAt(static_cast<std::uint8_t>(p))->name().value_or("(none)"));
    // A name is optional, so an event without one shows up as "(none)" and still holds its place
    // in the list.
    return names;
}

class EventTableTest : public ::testing::Test {
protected:
    void SetUp() override { clearEvents(); }
    void TearDown() override { clearEvents(); }
};

TEST_F(EventTableTest, SortOrdersByMinuteWithEveryYearLast)
{
    // The sort keys are minute numbers. Month 13 of 1995 counts as January 1996, 51425280, just
    // one more than 31 December 1995 23:59. The every-year event has 3277710976, above 161239679
    // for the last editor day; compared as a signed 32-bit number it would be negative and come
    // first.
    appendEvent(datedEvent(EveryYear, 1, 1, 0, 0, "every year"));
    appendEvent(datedEvent(2200, 12, 31, 23, 59, "last editor day"));
    appendEvent(datedEvent(1900, 1, 1, 0, 0, "first day"));
    appendEvent(datedEvent(1995, 13, 1, 0, 0, "every month of 1995"));
    appendEvent(datedEvent(1995, 12, 31, 23, 59, "new year's eve 1995"));
    sortEvents();
    EXPECT_EQ(tableNames(),
              (std::vector<std::string>{"first day", "new year's eve 1995", "every month of 1995",
                                        "last editor day", "every year"}));
}

// Events of the same minute must keep the order in which they were appended, and sorting a sorted
// table again must not move them. A sort that swapped equal neighbours would show up in one of the
// three rounds.
TEST_F(EventTableTest, SortIsStableThroughRepeatedSorts)
{
    appendEvent(datedEvent(2000, 5, 5, 10, 0, "later"));
    appendEvent(datedEvent(2000, 5, 5, 9, 0, "same minute A"));
    appendEvent(datedEvent(2000, 5, 5, 9, 0, "same minute B"));
    appendEvent(datedEvent(2000, 1, 1, 9, 0, "earliest"));
    appendEvent(datedEvent(2000, 5, 5, 9, 0, "same minute C"));
    const std::vector<std::string> expected{"earliest", "same minute A", "same minute B",
                                            "same minute C", "later"};
    for (int round = 0; round < 3; ++round) {
        sortEvents();
        EXPECT_EQ(tableNames(), expected) << "after sort " << round + 1;
    }
}

// With no events, a pass count of n - 1 taken in an unsigned type would wrap round, so the empty
// table is a case of its own.
TEST_F(EventTableTest, SortLeavesEmptyAndSingleTables)
{
    sortEvents();
    EXPECT_EQ(eventCount(), 0);
    appendEvent(datedEvent(2000, 1, 1, 0, 0, "only"));
    sortEvents();
    EXPECT_EQ(tableNames(), std::vector<std::string>{"only"});
}

TEST_F(EventTableTest, SortCompletesReverseOrderOf200)
{
    // Reverse order is the worst case: it needs every one of the n - 1 passes.
    for (int i = 0; i < 200; ++i)
        appendEvent(datedEvent(2100 - i, 1, 1, 0, 0, std::to_string(2100 - i)));
    sortEvents();
    ASSERT_EQ(eventCount(), 200);
    // The years 1901 to 2100 are all different, so each minute number must be strictly greater
    // than the one before; equality would also be an error.
    for (unsigned p = 1; p < eventCount(); ++p)
        EXPECT_LT(eventAt(p - 1)->eventMinute(), eventAt(p)->eventMinute()) << "position " << p;
}

TEST_F(EventTableTest, RoomTestAt254)
{
    // Asks for room before each append, as the last free place, position 253, must still be
    // offered.
    for (int i = 0; i < MaxEvents; ++i) {
        ASSERT_TRUE(roomForEvent()) << "event " << i;
        appendEvent(datedEvent(2000, 1, 1, 0, 0, "e" + std::to_string(i)));
    }
    EXPECT_EQ(eventCount(), 254);
    EXPECT_FALSE(roomForEvent());
    // An append past the bound stores nothing.
    appendEvent(datedEvent(2000, 1, 1, 0, 0, "overflow"));
    EXPECT_EQ(eventCount(), 254);
    EXPECT_EQ(eventAt(253)->name(), "e253");
    // Removal moves the others down: e1 goes to position 0 and e253 to 252. That frees position
    // 253 at the end, where the next event lands.
    removeEventAt(0);
    EXPECT_TRUE(roomForEvent());
    appendEvent(datedEvent(2000, 1, 1, 0, 0, "again"));
    EXPECT_EQ(eventCount(), 254);
    EXPECT_EQ(eventAt(253)->name(), "again");
    EXPECT_EQ(std::string(NoRoomMessage),
              "Sorry!  There is no more room for an additional calendar entry.  Please delete "
              "old entries and try again.");
}

TEST_F(EventTableTest, RemoveKeepsOrderOfTheRest)
{
    struct Case {
        const char* id;
        std::uint8_t position;
        std::vector<std::string> expected;
    } const cases[] = {
        {"first of three", 0, {"b", "c"}},
        {"middle of three", 1, {"a", "c"}},
        {"last of three", 2, {"a", "b"}},
        {"past the end", 3, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        clearEvents();
        for (const char* name : {"a", "b", "c"})
            appendEvent(datedEvent(2000, 1, 1, 0, 0, name));
        // Position 3 is one past the last of three events; removing there must change nothing.
        removeEventAt(c.position);
        EXPECT_EQ(tableNames(), c.expected) << c.id;
        // The count is the first position without an event, and eventAt() answers it with null.
        EXPECT_EQ(eventAt(eventCount()), nullptr) << c.id;
    }
}

// The appended event is dated a year before the kept one, so this shows that the last position is
// removed, not the latest date.
TEST_F(EventTableTest, RemoveLastUndoesAnAppend)
{
    appendEvent(datedEvent(2000, 1, 1, 0, 0, "kept"));
    appendEvent(datedEvent(1999, 1, 1, 0, 0, "New item"));
    removeLastEvent();
    EXPECT_EQ(tableNames(), std::vector<std::string>{"kept"});
}

TEST_F(EventTableTest, BuiltInCalendarReplacesTenEvents)
{
    for (int i = 0; i < 10; ++i)
        appendEvent(datedEvent(2000 + i, 1, 1, 0, 0, "old " + std::to_string(i)));
    // Replaces the table's contents, so none of the ten old events may be left among the three
    // names.
    buildBuiltInCalendar();
    EXPECT_EQ(tableNames(),
              (std::vector<std::string>{"New Years", "Quen's Birthday", "Christmas"}));
    const Event& christmas = *eventAt(2);
    EXPECT_EQ(christmas.year(), EveryYear);
    EXPECT_EQ(christmas.month(), 12);
    EXPECT_EQ(christmas.day(), 25);
    EXPECT_EQ(christmas.toDoDaysAhead(), 14);
    EXPECT_EQ(christmas.reminderKind(), ReminderBoth);
    // The reminder is switched off although its kind and its 14 days are filled in; the switch is
    // separate from those settings.
    EXPECT_EQ(christmas.reminderOn(), 0);
    EXPECT_EQ(christmas.daysBefore(), 14);
    EXPECT_EQ(christmas.soundFile(), "DEFAULT.WAV");
    // The three built-in events have different to-do leads, 6, 7 and 14 days, so one shared
    // default would fail here.
    EXPECT_EQ(eventAt(0)->toDoDaysAhead(), 6);
    EXPECT_EQ(eventAt(1)->toDoDaysAhead(), 7);
}

}  // namespace
