// Unfolding, numbering and checking the structure of an iCalendar text.
#include "ical/ics_structure.h"

#include <algorithm>

namespace {

// Splits an iCalendar text into its calendars and their direct components while checking its
// structure. scanICalendar joins folded lines and holds each one back as pending until the next
// line shows that it is complete, then passes it to handle. That step keeps a stack of open
// components, and the stack's depth decides what a line means: outside a calendar, directly in
// one, or inside a component. The first structural fault sets the error and ends the scan.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

std::string lineError(std::size_t line, std::string_view what)
{
    return "line " + std::to_string(line) + ": " + std::string(what);
}

// The number is that of the first physical line, so an error in a folded line points to where it
// begins.
struct ContentLine {
    std::string text;
    std::size_t number;
};

// The property name of a content line: up to the first ";" or ":"; none when the line has no
// ":" or its name is empty.
std::optional<std::string> nameOf(std::string_view line)
{
    const std::size_t end = line.find_first_of(";:");
    if (end == std::string_view::npos || end == 0 || line.find(':') == std::string_view::npos)
        return std::nullopt;
    return upper(line.substr(0, end));
}

// Called only after nameOf has found a name, which guarantees the colon. Upper case lets
// "begin:vevent" match like "BEGIN:VEVENT".
std::string valueOf(std::string_view line)
{
    return upper(line.substr(line.find(':') + 1));
}

}  // namespace

ICalStructure scanICalendar(std::string_view text, std::size_t maxDepth)
{
    ICalStructure result;
    // A UTF-8 byte order mark at the start is no part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::vector<std::string> stack;  // the open components, outermost first
    // Points into the components vector, so it must not outlive a push_back there. It is reset
    // when its component closes, before the next one can be added.
    ComponentText* current = nullptr;
    std::size_t number = 0;
    std::size_t position = 0;
    std::optional<ContentLine> pending;
    bool seenCalendar = false;

    // Handles one unfolded line; false when the file is refused.
    auto handle = [&](const ContentLine& line) -> bool {
        if (line.text.empty())
            return true;
        const std::optional<std::string> name = nameOf(line.text);
        // Between calendars only blank lines or another BEGIN:VCALENDAR are accepted, so one text
        // may hold several calendars.
        if (stack.empty()) {
            if (name == "BEGIN" && valueOf(line.text) == "VCALENDAR") {
                stack.push_back("VCALENDAR");
                result.calendars.emplace_back();
                seenCalendar = true;
                return true;
            }
            result.error =
                lineError(line.number, seenCalendar ? "text after END:VCALENDAR"
                                                    : "not an iCalendar file (no BEGIN:VCALENDAR)");
            return false;
        }
        if (name == "BEGIN") {
            const std::string component = valueOf(line.text);
            if (component.empty()) {
                result.error = lineError(line.number, "BEGIN without a component name");
                return false;
            }
            // The VCALENDAR itself counts: a limit of 3 admits a VALARM in a VEVENT in a VCALENDAR
            // and refuses anything deeper.
            if (stack.size() >= maxDepth) {
                result.error = lineError(line.number, "components nested too deeply");
                return false;
            }
            // Only a component directly in the calendar gets its own record; deeper ones become
            // part of its text.
            if (stack.size() == 1) {
                result.calendars.back().components.push_back(
                    ComponentText{component, {}, line.number, true});
                current = &result.calendars.back().components.back();
            }
            stack.push_back(component);
        } else if (name == "END") {
            const std::string component = valueOf(line.text);
            if (component != stack.back()) {
                result.error =
                    lineError(line.number,
                              "END:" + component + " where END:" + stack.back() + " was expected");
                return false;
            }
            stack.pop_back();
        } else if (stack.size() == 1) {
            if (name == "VERSION") {
                const std::string version = valueOf(line.text);
                // Searched for rather than compared, so that a range such as "1.0;2.0" passes too.
                // A calendar without any VERSION is accepted.
                if (version.find("2.0") == std::string::npos) {
                    result.error = lineError(
                        line.number, version == "1.0"
                                         ? "a vCalendar 1.0 file; only iCalendar 2.0 is read"
                                         : "iCalendar version " + version + " is not read");
                    return false;
                }
            }
            return true;
        } else if (!name || line.text.find('\0') != std::string::npos) {
            // A malformed line marks its component alone, and the rest of the file can still be
            // used.
            current->sound = false;
        }
        // Comes after the stack was changed, yet current is still set for the component's own END
        // line, so that line is kept. The reset below then closes the record.
        if (current) {
            current->text += line.text;
            current->text += "\r\n";
        }
        if (stack.size() == 1)
            current = nullptr;
        return true;
    };

    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(position, end - position);
        position = end + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // Only the first blank is the fold mark: "SUMMARY:Team" followed by "  lunch" gives
        // "SUMMARY:Team lunch".
        if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t') && pending) {
            pending->text.append(raw.substr(1));
            continue;
        }
        if (pending && !handle(*pending))
            return result;
        pending = ContentLine{std::string(raw), number};
    }
    // The last line has no successor to push it through, so it is handled here.
    if (pending && !handle(*pending))
        return result;
    if (!seenCalendar) {
        result.error = lineError(1, "not an iCalendar file (no BEGIN:VCALENDAR)");
        return result;
    }
    if (!stack.empty()) {
        result.error =
            lineError(std::max<std::size_t>(number, 1), "the file ends before END:" + stack.back());
        // Drops what was collected from the unfinished text. The earlier error returns leave their
        // partial calendars in the result, so a caller has to look at error first.
        result.calendars.clear();
    }
    return result;
}
