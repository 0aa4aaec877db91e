// The sync engine.
#include "sync/sync_engine.h"

#include "ical/icalendar.h"
#include "model/calendar_text.h"
#include "model/event_identity.h"
#include "model/event_table.h"
#include "model/icalendar_mapping.h"
#include "model/utf8.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

constexpr const char* ConflictSuffix = " (this computer)";

// One server resource as it arrived, read through the mapping.
struct Arrival {
    std::string href, etag, text;
    ImportedEntry entry;
};

std::string lineOfValues(const EventValues& values)
{
    const std::unique_ptr<Event> event = makeEventFrom(values, "");
    return event ? formatEventLine(*event) : std::string();
}

class Run {
public:
    Run(SyncServer& server, SyncState& state, EventList& events, int daysAhead, std::time_t now)
        : server_(server), state_(state), events_(events), daysAhead_(daysAhead), now_(now)
    {
    }

    SyncCounts go()
    {
        ServerListing listing = server_.list(state_.token);
        std::set<std::string> removed(listing.removed.begin(), listing.removed.end());
        std::map<std::string, std::string> byHref;  // href -> UID
        for (const auto& [uid, r] : state_.records)
            byHref[r.href] = uid;
        std::vector<std::string> wanted;
        std::set<std::string> present;
        for (const ServerResource& resource : listing.present) {
            present.insert(resource.href);
            const auto known = byHref.find(resource.href);
            if (known == byHref.end() || resource.etag.empty() ||
                state_.records[known->second].etag != resource.etag)
                wanted.push_back(resource.href);
        }
        if (listing.complete)
            for (const auto& [href, uid] : byHref)
                if (!present.count(href))
                    removed.insert(href);
        std::vector<Arrival> arrivals = arrive(server_.fetch(wanted));
        // A resource listed as changed and gone before it could be fetched is gone.
        std::set<std::string> fetched;
        for (const Arrival& a : arrivals)
            fetched.insert(a.href);
        for (const std::string& href : wanted)
            if (!fetched.count(href) && byHref.count(href) && !unreadable_.count(href))
                removed.insert(href);

        for (const std::string& href : removed)
            if (const auto known = byHref.find(href); known != byHref.end())
                serverRemoved(known->second);
        std::vector<Arrival> newcomers;
        for (Arrival& a : arrivals)
            if (!serverChanged(a))
                newcomers.push_back(std::move(a));
        addNewcomers(newcomers);
        push();
        state_.token = listing.token;
        return counts_;
    }

private:
    // The arrivals that are iCalendar this program can read; the rest stay on the server as
    // they are, unread and untouched.
    std::vector<Arrival> arrive(std::vector<FetchedResource> resources)
    {
        std::vector<Arrival> out;
        for (FetchedResource& r : resources) {
            const ICalReading reading = readICalendar(r.text, now_);
            if (reading.error || reading.entries.empty()) {
                unreadable_.insert(r.href);
                continue;
            }
            out.push_back(Arrival{r.href, r.etag, std::move(r.text), reading.entries.front()});
        }
        return out;
    }

    Event* local(const std::string& uid)
    {
        for (const auto& event : events_)
            if (event->uid() == uid)
                return event.get();
        return nullptr;
    }

    std::optional<std::size_t> positionOf(const Event* event) const
    {
        for (std::size_t p = 0; p < events_.size(); ++p)
            if (events_[p].get() == event)
                return p;
        return std::nullopt;
    }

    bool recorded(const std::string& uid) const { return state_.records.count(uid) != 0; }

    void record(const std::string& uid, const Arrival& a, const std::string& line)
    {
        state_.records[uid] = SyncRecord{a.href, a.etag, line, a.text, true};
    }

    // Replaces event in its place with values; false when memory cannot be had.
    bool replace(Event* event, const EventValues& values)
    {
        const std::optional<std::size_t> position = positionOf(event);
        std::unique_ptr<Event> replacement = makeEventFrom(values, event->uid());
        if (!position || !replacement)
            return false;
        events_[*position] = std::move(replacement);
        counts_.tableChanged = true;
        return true;
    }

    bool add(const EventValues& values, const std::string& uid)
    {
        if (events_.size() >= MaxEvents)
            return false;
        std::unique_ptr<Event> event = makeEventFrom(values, uid);
        if (!event)
            return false;
        events_.push_back(std::move(event));
        counts_.tableChanged = true;
        return true;
    }

    void serverRemoved(const std::string& uid)
    {
        const SyncRecord r = state_.records[uid];
        state_.records.erase(uid);
        Event* event = local(uid);
        if (!r.here || !event)
            return;
        if (formatEventLine(*event) != r.line)
            return;  // changed here meanwhile: it goes to the server again as a new event
        if (const auto position = positionOf(event)) {
            events_.erase(events_.begin() + std::ptrdiff_t(*position));
            counts_.tableChanged = true;
            ++counts_.deletedHere;
        }
    }

    // A resource that is new or changed on the server. False when it is a newcomer, to be
    // added once all are known.
    bool serverChanged(const Arrival& a)
    {
        const std::string& uid = a.entry.entry.uid;
        Event* event = local(uid);
        const auto r = state_.records.find(uid);
        // The very copy last synced (a 412 that the server's copy does not explain): nothing
        // changed there, and a change here stays pending for the next run.
        if (r != state_.records.end() && r->second.here &&
            ((!a.etag.empty() && a.etag == r->second.etag) || a.text == r->second.serverText)) {
            r->second.etag = a.etag;  // the same copy under a new tag is not fetched again
            return true;
        }
        if (!event) {
            if (r != state_.records.end() && r->second.here) {
                // Deleted here, changed there: the server's version comes back.
                const EventValues values = valuesFromEntry(
                    a.entry.entry, importDefaults(a.entry.entry.toDo, daysAhead_));
                if (add(values, uid)) {
                    ++counts_.received;
                    record(uid, a, lineOfValues(values));
                } else {
                    state_.records.erase(r);
                }
                return true;
            }
            if (r != state_.records.end()) {
                state_.records[uid] = SyncRecord{a.href, a.etag, "", a.text, false};
                return true;
            }
            return adoptByContent(a);
        }
        const std::string here = formatEventLine(*event);
        const EventValues theirs = valuesFromEntry(a.entry.entry, valuesOf(*event));
        const std::string there = lineOfValues(theirs);
        const bool changedHere = r == state_.records.end() || here != r->second.line;
        if (there == here) {
            record(uid, a, here);
            return true;
        }
        if (!changedHere) {
            if (replace(event, theirs)) {
                ++counts_.received;
                record(uid, a, there);
            }
            return true;
        }
        // Changed on both sides: the server's version in place, this computer's beside it
        // under a UID that depends on its content, so that a run cut short and done again
        // makes the same copy once.
        EventValues mine = valuesOf(*event);
        mine.name = conflictName(mine.name.value_or(""));
        const std::string copyUid = derivedUid(uid + "\n" + here);
        if (!local(copyUid) && !add(mine, copyUid))
            return true;  // no room for both: this computer's version stays, to be sent
        event = local(uid);
        if (replace(event, theirs)) {
            ++counts_.received;
            ++counts_.conflicts;
            record(uid, a, there);
        }
        return true;
    }

    // A server event with a UID not known here: an event of ours whose record a cut-short
    // run did not keep, when one of ours without record has its very line; else a newcomer.
    bool adoptByContent(const Arrival& a)
    {
        const std::string there =
            lineOfValues(valuesFromEntry(a.entry.entry,
                                         importDefaults(a.entry.entry.toDo, daysAhead_)));
        for (const auto& owned : events_) {
            Event* event = owned.get();
            if (!recorded(event->uid()) && !claimed_.count(event->uid()) &&
                formatEventLine(*event) == there) {
                event->setUid(a.entry.entry.uid);
                counts_.tableChanged = true;
                record(a.entry.entry.uid, a, there);
                return true;
            }
        }
        return false;
    }

    // Server events new here, the nearest upcoming first while the table has room; the rest
    // are recorded as left on the server, never to be deleted there for not being here.
    void addNewcomers(std::vector<Arrival>& newcomers)
    {
        struct Candidate {
            Arrival* arrival;
            EventValues values;
            std::uint32_t minute;
        };
        std::vector<Candidate> candidates;
        for (Arrival& a : newcomers) {
            const EventValues values =
                valuesFromEntry(a.entry.entry, importDefaults(a.entry.entry.toDo, daysAhead_));
            const std::unique_ptr<Event> event = makeEventFrom(values, "");
            candidates.push_back({&a, values, event ? event->eventMinute() : 0});
        }
        std::tm today{};
        localtime_r(&now_, &today);
        const std::uint32_t nowMinute = MinuteNumber(today.tm_year + 1900, today.tm_mon + 1,
                                                     today.tm_mday, today.tm_hour, today.tm_min);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [nowMinute](const Candidate& x, const Candidate& y) {
                             const bool xAhead = x.minute >= nowMinute;
                             const bool yAhead = y.minute >= nowMinute;
                             if (xAhead != yAhead)
                                 return xAhead;
                             return xAhead ? x.minute < y.minute : x.minute > y.minute;
                         });
        for (Candidate& c : candidates) {
            const std::string& uid = c.arrival->entry.entry.uid;
            if (local(uid))
                continue;  // a repeated UID on the server: the first is kept
            if (add(c.values, uid)) {
                ++counts_.received;
                record(uid, *c.arrival, lineOfValues(c.values));
            } else {
                state_.records[uid] =
                    SyncRecord{c.arrival->href, c.arrival->etag, "", c.arrival->text, false};
            }
        }
    }

    // A write the server answered 412: its copy is fetched and merged as a server change.
    void refetch(const std::string& href)
    {
        std::vector<Arrival> arrivals = arrive(server_.fetch({href}));
        for (Arrival& a : arrivals)
            if (!serverChanged(a)) {
                std::vector<Arrival> one{std::move(a)};
                addNewcomers(one);
            }
    }

    // An event without record whose line is that of a recorded event no longer here is that
    // event under a UID the identities' state file did not keep: it takes the recorded UID
    // back, instead of going to the server a second time while the first is deleted.
    void rebindLostIdentities()
    {
        std::map<std::string, std::string> missing;  // line -> UID
        for (const auto& [uid, r] : state_.records)
            if (r.here && !local(uid))
                missing.emplace(r.line, uid);
        for (const auto& owned : events_) {
            if (missing.empty())
                break;
            Event* event = owned.get();
            if (recorded(identityOf(*event)))
                continue;
            const auto found = missing.find(formatEventLine(*event));
            if (found == missing.end())
                continue;
            event->setUid(found->second);
            counts_.tableChanged = true;
            missing.erase(found);
        }
    }

    // Whether the resource at href is still the copy last synced; one that is not (or is
    // gone) is merged as a server change instead.
    bool unchangedThere(const std::string& href, const std::string& serverText)
    {
        const std::vector<FetchedResource> now = server_.fetch({href});
        if (!now.empty() && now.front().text == serverText)
            return true;
        if (!now.empty())
            refetch(href);
        return false;
    }

    void push()
    {
        rebindLostIdentities();
        // Changes and additions here, in table order; a 412 merged on the way may add a
        // conflict's copy, which goes out in the same run.
        std::set<std::string> tried;
        for (;;) {
        std::vector<std::string> uids;
        for (const auto& owned : events_) {
            const std::string& uid = identityOf(*owned);
            if (tried.insert(uid).second)
                uids.push_back(uid);
        }
        if (uids.empty())
            break;
        for (const std::string& uid : uids) {
            Event* event = local(uid);
            if (!event)
                continue;
            const std::string line = formatEventLine(*event);
            const auto r = state_.records.find(uid);
            if (r != state_.records.end() && (!r->second.here || r->second.line == line))
                continue;
            const bool isNew = r == state_.records.end();
            const std::string href = isNew ? server_.hrefFor(uid) : r->second.href;
            std::string condition = isNew ? "" : r->second.etag;
            if (!isNew && condition.empty()) {
                // No ETag to write against: the server's copy is read first, and written
                // over only when it is the one last synced.
                if (!unchangedThere(href, r->second.serverText))
                    continue;
                condition = "*";
            }
            // The server's copy with our fields changed: what we do not map stays.
            const std::string text =
                isNew ? formatICalendar({entryOf(*event)})
                      : updatedICalendar(r->second.serverText, entryOf(*event));
            const WriteOutcome outcome = server_.put(href, text, condition);
            switch (outcome.kind) {
            case WriteOutcome::Done:
                ++counts_.sent;
                state_.records[uid] = SyncRecord{href, outcome.etag, line, text, true};
                break;
            case WriteOutcome::Changed:
                claimed_.insert(uid);
                refetch(href);
                break;
            case WriteOutcome::Refused:
                ++counts_.pending;
                break;
            }
        }
        }
        // Deletions here: recorded events that are no longer in the table.
        std::vector<std::string> gone;
        for (const auto& [uid, r] : state_.records)
            if (r.here && !local(uid))
                gone.push_back(uid);
        for (const std::string& uid : gone) {
            const SyncRecord r = state_.records[uid];
            if (r.etag.empty() && !unchangedThere(r.href, r.serverText))
                continue;
            const WriteOutcome outcome = server_.remove(r.href, r.etag.empty() ? "*" : r.etag);
            switch (outcome.kind) {
            case WriteOutcome::Done:
                ++counts_.deletedThere;
                state_.records.erase(uid);
                break;
            case WriteOutcome::Changed:
                refetch(r.href);
                break;
            case WriteOutcome::Refused:
                ++counts_.pending;
                break;
            }
        }
    }

    SyncServer& server_;
    SyncState& state_;
    EventList& events_;
    int daysAhead_;
    std::time_t now_;
    SyncCounts counts_;
    std::set<std::string> unreadable_;
    std::set<std::string> claimed_;
};

}  // namespace

std::string conflictName(const std::string& name)
{
    const std::size_t room = MaxImportedNameChars - characterCount(ConflictSuffix);
    return std::string(firstCharacters(name, room)) + ConflictSuffix;
}

std::string syncSummary(const SyncCounts& c)
{
    std::string line = "sent " + std::to_string(c.sent) + ", received " +
                       std::to_string(c.received) + ", deleted " +
                       std::to_string(c.deletedHere) + " here, " +
                       std::to_string(c.deletedThere) + " on the server, " +
                       std::to_string(c.conflicts) + (c.conflicts == 1 ? " conflict" : " conflicts");
    if (c.pending > 0)
        line += ", " + std::to_string(c.pending) + " refused by the server (sent again next time)";
    return line;
}

SyncCounts syncEvents(SyncServer& server, SyncState& state, EventList& events, int daysAhead,
                      std::time_t now)
{
    return Run(server, state, events, daysAhead, now).go();
}

EventList copyOfTable()
{
    EventList events;
    for (unsigned p = 0; p < eventCount(); ++p) {
        Event& event = *eventAt(static_cast<std::uint8_t>(p));
        if (std::unique_ptr<Event> copy = makeEventFrom(valuesOf(event), identityOf(event)))
            events.push_back(std::move(copy));
    }
    return events;
}

void replaceTable(EventList events)
{
    clearEvents();
    for (auto& event : events)
        appendEvent(std::move(event));
    sortEvents();
}

std::string tableFingerprint()
{
    // The text the identities' state file holds: every UID with its event line.
    return formatIdentities();
}
