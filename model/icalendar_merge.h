// Imported entries into the event table: an entry whose UID is in the table updates that
// event, any other is added while there is room; nothing already in the table is dropped.
#pragma once

#include "model/icalendar_mapping.h"

#include <cstddef>
#include <string>
#include <vector>

struct MergeCounts {
    std::size_t added = 0;
    std::size_t updated = 0;
    std::size_t unchanged = 0;
    std::size_t nextDateOnly = 0;  // of the added and updated ones
    std::size_t didNotFit = 0;
    std::size_t datesClamped = 0;  // dates moved into the years and days the record holds
};

// Merges entries into the table and sorts it. New events are on the To Do list daysAhead days
// ahead (the DaysInAdvance setting), as a new item is.
MergeCounts mergeEntries(const std::vector<ImportedEntry>& entries, int daysAhead);
