// Merging imported entries into the event table.
#include "model/icalendar_merge.h"

#include "model/event_table.h"

#include <unordered_map>

// Indexes the table's events by UID, then takes the imported entries in order, replacing a matched
// event in its slot or appending a new one. The index is kept current throughout, so a UID
// repeated within one import updates the event its first occurrence added. Sorting waits until the
// loop ends.
MergeCounts mergeEntries(const std::vector<ImportedEntry>& entries, int daysAhead)
{
    MergeCounts counts;
    std::unordered_map<std::string, Event*> byUid;
    for (unsigned p = 0; p < eventCount(); ++p) {
        Event* event = eventAt(static_cast<std::uint8_t>(p));
        // When two events in the table share a UID, emplace keeps the first, and the merge leaves
        // the other alone.
        if (!event->uid().empty())
            byUid.emplace(event->uid(), event);
    }
    for (const ImportedEntry& imported : entries) {
        const ICalEntry& entry = imported.entry;
        if (const auto known = byUid.find(entry.uid); known != byUid.end()) {
            Event* event = known->second;
            const EventValues before = valuesOf(*event);
            bool clamped = false;
            const EventValues after = valuesFromEntry(entry, before, &clamped);
            if (after == before) {
                ++counts.unchanged;
                continue;
            }
            std::unique_ptr<Event> replacement = makeEventFrom(after, entry.uid);
            const std::optional<std::uint8_t> position = positionOfEvent(event);
            if (!replacement || !position)
                continue;
            // Storing the replacement destroys the old event; without this repointing, a repeated
            // UID would follow a dangling pointer.
            known->second = replacement.get();
            counts.datesClamped += clamped;
            eventTable.slots[*position] = std::move(replacement);
            ++counts.updated;
            counts.nextDateOnly += imported.nextDateOnly;
            continue;
        }
        // Checked only for new entries, so updates still go through when the table is full.
        if (!roomForEvent()) {
            ++counts.didNotFit;
            continue;
        }
        bool clamped = false;
        std::unique_ptr<Event> event = makeEventFrom(
            valuesFromEntry(entry, importDefaults(entry.toDo, daysAhead), &clamped), entry.uid);
        if (!event) {
            ++counts.didNotFit;
            continue;
        }
        // The pointer is taken before the move below empties event.
        byUid.emplace(entry.uid, event.get());
        appendEvent(std::move(event));
        ++counts.added;
        counts.datesClamped += clamped;
        counts.nextDateOnly += imported.nextDateOnly;
    }
    sortEvents();
    return counts;
}
