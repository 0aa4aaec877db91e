// The sync state file.
#include "sync/sync_state.h"

#include "model/event_identity.h"
#include "model/safe_file.h"

#include <filesystem>
#include <vector>

namespace {

// Turns the record of the last sync into lines of tab-separated fields and back, and finds, reads
// and writes the file that holds them. Writing goes from syncStatePath through formatSyncState to
// replaceFileContents; reading goes from the same path through readWholeFile to parseSyncState.
// Both directions rely on escaped and unescaped being exact inverses. Reading is all or nothing: a
// text that breaks the format gives an empty state, not the part read so far.
constexpr const char* Header = "Nudgelet sync state 1";
constexpr const char* IdentitySuffix = ".uids";
constexpr const char* StateSuffix = ".sync";

// Tab separates fields and newline ends a line, so neither may appear raw in a value; the server's
// multi-line text thus fits in one field. The backslash is doubled so that a literal backslash
// followed by n is not read back as a newline.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash in last place has no partner and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        // A character other than t, n or r stands for itself, which also turns a doubled backslash
        // back into one.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Splits before unescaping, so an escaped tab cannot divide a field. An empty line gives one empty
// field, so f[0] exists for the caller.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // For the last field tab is npos; the count is then huge and substr stops at the end of
        // the line.
        out.push_back(unescaped(line.substr(start, tab - start)));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

}  // namespace

std::string formatSyncState(const SyncState& state)
{
    std::string out = std::string(Header) + "\n";
    out += "source\t" + escaped(state.source) + "\n";
    out += "collection\t" + escaped(state.collection) + "\n";
    out += "token\t" + escaped(state.token) + "\n";
    for (const auto& [uid, r] : state.records)
        out += "record\t" + escaped(uid) + "\t" + escaped(r.href) + "\t" + escaped(r.etag) +
               "\t" + (r.here ? "1" : "0") + "\t" + escaped(r.line) + "\t" +
               escaped(r.serverText) + "\n";
    return out;
}

SyncState parseSyncState(const std::string& text)
{
    SyncState state;
    std::size_t position = 0;
    bool first = true;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string::npos)
            return {};  // a cut file: start afresh
        const std::string line = text.substr(position, end - position);
        position = end + 1;
        if (first) {
            if (line != Header)
                return {};
            first = false;
            continue;
        }
        const std::vector<std::string> f = fields(line);
        if (f[0] == "source" && f.size() == 2) {
            state.source = f[1];
        } else if (f[0] == "collection" && f.size() == 2) {
            state.collection = f[1];
        } else if (f[0] == "token" && f.size() == 2) {
            state.token = f[1];
        } else if (f[0] == "record" && f.size() == 7 && acceptableUid(f[1])) {
            // The file order differs from the struct's: the here flag is field 4, before the line
            // and the server text, but the last member. A UID that comes twice keeps its later
            // record.
            state.records[f[1]] = SyncRecord{f[2], f[3], f[5], f[6], f[4] == "1"};
        } else {
            return {};
        }
    }
    return state;
}

// Swaps the ending of the identity file's path, so a path ending in "a.uids" gives "a.sync". An
// empty path or another ending gives an empty result, which the reader and writer take as no place
// for the file.
std::string syncStatePath(const std::string& calendarPath)
{
    std::string path = identityStatePath(calendarPath);
    const std::string suffix = IdentitySuffix;
    if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(),
                                                    suffix) != 0)
        return {};
    path.resize(path.size() - suffix.size());
    return path + StateSuffix;
}

SyncState readSyncState(const std::string& calendarPath)
{
    const std::string path = syncStatePath(calendarPath);
    if (path.empty())
        return {};
    return parseSyncState(readWholeFile(path).value_or(std::string()));
}

bool writeSyncState(const std::string& calendarPath, const SyncState& state)
{
    const std::string path = syncStatePath(calendarPath);
    if (path.empty())
        return false;
    makePrivateFolder(std::filesystem::path(path).parent_path().string());
    return replaceFileContents(path, formatSyncState(state));
}
