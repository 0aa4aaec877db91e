// Event UIDs and their state file.
#include "model/event_identity.h"

#include "model/calendar_line.h"
#include "model/event_table.h"
#include "model/safe_file.h"
#include "model/save_journal.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

// Gives events lasting UIDs and keeps them in a state file apart from the calendar file. Each line
// written there holds an event's UID, a tab and its calendar line. Reading files the UIDs under
// those calendar lines, and take hands them out again when the same line turns up in the calendar;
// a line with no UID left gets a new random one. The state file's name comes from the calendar's
// path, so writing and reading must name the same calendar.
constexpr std::string_view StateHeader = "Nudgelet event identities 1";
// A file name of the state folder may be this long before its end is replaced by a hash.
constexpr std::size_t MaxStateNameBytes = 200;
constexpr const char* StateSuffix = ".uids";

// FNV-1a, whose multiplication wraps at 64 bits. Bytes are taken unsigned so that those from 0x80
// up hash alike whether char is signed or not.
std::uint64_t fnv1a(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

void appendHex(std::string& out, std::uint64_t value, int digits)
{
    static constexpr char Hex[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += Hex[(value >> shift) & 0xF];
}

std::mt19937_64& generator()
{
    static std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}

// The calendar's path as one file name: "%" and "/" written as %25 and %2F.
std::string stateFileName(const std::string& realPath)
{
    std::string name;
    for (const char c : realPath) {
        // Escaping "%" as well keeps names apart: "/a/b" becomes "%2Fa%2Fb", while "/a%2Fb"
        // becomes "%2Fa%252Fb".
        if (c == '%')
            name += "%25";
        else if (c == '/')
            name += "%2F";
        else
            name += c;
    }
    if (name.size() > MaxStateNameBytes) {
        // 183 bytes, a dash and 16 hex digits make 200 again. The hash covers the whole path, so
        // it tells apart long paths that share their beginning.
        name.resize(MaxStateNameBytes - 17);
        name += '-';
        appendHex(name, fnv1a(realPath), 16);
    }
    return name + StateSuffix;
}

}  // namespace

std::string newUid()
{
    const std::uint64_t high = generator()();
    const std::uint64_t low = generator()();
    // Version 4, variant 10.
    const std::uint64_t a = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    const std::uint64_t b = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    std::string uid;
    // The groups have 8-4-4-4-12 digits; the fixed bits make the third begin with 4 and the fourth
    // with 8, 9, a or b.
    appendHex(uid, a >> 32, 8);
    uid += '-';
    appendHex(uid, (a >> 16) & 0xFFFF, 4);
    uid += '-';
    appendHex(uid, a & 0xFFFF, 4);
    uid += '-';
    appendHex(uid, b >> 48, 4);
    uid += '-';
    appendHex(uid, b & 0xFFFFFFFFFFFFull, 12);
    return uid + UidDomain;
}

std::string derivedUid(std::string_view content)
{
    std::string uid = "derived-";
    appendHex(uid, fnv1a(content), 16);
    // A second hash over the content read backwards makes accidental equality of two
    // different contents as good as impossible.
    std::uint64_t hash = 1469598103934665603ull;
    for (auto it = content.rbegin(); it != content.rend(); ++it) {
        hash ^= static_cast<unsigned char>(*it);
        hash *= 1099511628211ull;
    }
    appendHex(uid, hash, 16);
    return uid + UidDomain;
}

bool acceptableUid(std::string_view uid)
{
    if (uid.empty() || uid.size() > MaxUidBytes)
        return false;
    // Refusing control characters keeps tabs and line ends, which separate the parts of the state
    // file, out of a UID. Bytes from 0x80 up pass.
    for (const char c : uid)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

const std::string& identityOf(Event& event)
{
    if (event.uid().empty())
        event.setUid(newUid());
    return event.uid();
}

StoredIdentities::StoredIdentities(std::string_view text)
{
    std::size_t position = 0;
    bool first = true;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(position, end - position);
        position = end + 1;
        if (first) {
            // A different header leaves the map empty, so take then makes a new UID for each line.
            if (line != StateHeader)
                return;
            first = false;
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::string_view uid = line.substr(0, tab);
        if (!acceptableUid(uid))
            continue;
        // Equal event lines queue their UIDs in file order, and take gives them out in that order.
        byLine_[std::string(line.substr(tab + 1))].emplace_back(uid);
    }
}

std::string StoredIdentities::take(std::string_view line)
{
    const auto found = byLine_.find(std::string(line));
    // Loops because a UID stored under two lines may already have been handed out; such a one is
    // dropped and the next tried.
    while (found != byLine_.end() && !found->second.empty()) {
        std::string uid = std::move(found->second.front());
        found->second.pop_front();
        if (handedOut_.insert(uid).second)
            return uid;
    }
    std::string uid = newUid();
    handedOut_.insert(uid);
    return uid;
}

std::string formatIdentities()
{
    std::string out(StateHeader);
    out += '\n';
    for (unsigned p = 0; p < eventCount(); ++p) {
        Event& event = *eventAt(static_cast<std::uint8_t>(p));
        out += identityOf(event);
        out += '\t';
        out += formatEventLine(event);
        out += '\n';
    }
    return out;
}

std::string identityStatePath(const std::string& calendarPath)
{
    // The program's state folder, which also holds the journals of in-place saves.
    const std::optional<std::string> folder = journalFolder();
    if (!folder || calendarPath.empty())
        return {};
    std::error_code error;
    // Resolves links and relative parts, so that different spellings of one path lead to the same
    // state file. weakly_canonical also accepts a file that does not exist yet.
    std::filesystem::path real =
        std::filesystem::weakly_canonical(std::filesystem::absolute(calendarPath, error), error);
    if (error)
        return {};
    return *folder + "/" + stateFileName(real.string());
}

std::string readIdentities(const std::string& calendarPath)
{
    const std::string path = identityStatePath(calendarPath);
    if (path.empty())
        return {};
    return readWholeFile(path).value_or(std::string());
}

bool writeIdentities(const std::string& calendarPath)
{
    const std::string path = identityStatePath(calendarPath);
    if (path.empty())
        return false;
    if (!makePrivateFolder(std::filesystem::path(path).parent_path().string()))
        return false;
    // Formatting gives a UID to each event still without one, so the table changes here, and only
    // once the folder is ready.
    return replaceFileContents(path, formatIdentities());
}
