// The event table tells its listeners of each change, after it is made.
#include "model/event_table.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EventTableListeners, AreToldOfEachChangeUntilTheyStop)
{
    clearEvents();
    std::vector<TableChange> heard;
    std::vector<int> countsSeen;
    const int id = listenToTable([&](TableChange change) {
        heard.push_back(change);
        countsSeen.push_back(eventCount());
    });
    appendEvent(makeEvent({0, 0, 7, 5, 2, 2031, 9, 0, 0, 4, 0, 0, 0, "DEFAULT.WAV", "later"}));
    appendEvent(makeEvent({0, 0, 7, 5, 1, 2031, 9, 0, 0, 4, 0, 0, 0, "DEFAULT.WAV", "earlier"}));
    sortEvents();
    eventAt(0)->setName("renamed");
    tableEventChanged();
    removeEventAt(1);
    removeLastEvent();
    appendEvent(nullptr);  // nothing stored: nothing told
    buildBuiltInCalendar();
    stopListeningToTable(id);
    clearEvents();
    EXPECT_EQ(heard, (std::vector<TableChange>{
                         TableChange::Added, TableChange::Added, TableChange::Sorted,
                         TableChange::Changed, TableChange::Removed, TableChange::Removed,
                         TableChange::Cleared, TableChange::Added, TableChange::Added,
                         TableChange::Added, TableChange::Sorted}));
    // Told after the change: the table already holds it.
    EXPECT_EQ(countsSeen, (std::vector<int>{1, 2, 2, 2, 1, 0, 0, 1, 2, 3, 3}));
}
