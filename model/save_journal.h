// The journal of a file overwritten in place: its new contents, kept in the user's state folder
// until the file holds all of them, so that a save killed half-way can be completed later.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The folder that holds the journals: $XDG_STATE_HOME/nudgelet, or ~/.local/state/nudgelet
// when XDG_STATE_HOME is not an absolute path; none when HOME is not one either.
std::optional<std::string> journalFolder();

// The name, in journalFolder(), of the journal of the file with this device and inode.
std::string journalName(dev_t device, ino_t inode);

// What a journal holds: the absolute path of the file it belongs to, and the file's new
// contents.
struct Journal {
    std::string path;
    std::string contents;
};

// A journal as stored: a header line giving the lengths of path and contents and a checksum
// of both, then the path, then the contents.
std::string encodeJournal(std::string_view path, std::string_view contents);

// The journal stored in bytes; none when they are not one whole journal (cut short, longer
// than the header says, or with a byte altered).
std::optional<Journal> decodeJournal(std::string_view bytes);
