// Where a claim lives and how it is taken: the document's key, the user's private folder for
// claims, and the lock file in it that the kernel unlocks when its holder ends.
#pragma once

#include <optional>
#include <string>

namespace pminst {

// The document's path with symbolic links resolved; for a file that does not exist, its
// folder's resolved path and its name; for a folder that does not exist either, the path made
// absolute.
std::string documentKey(const std::string& file);

// The private folder for claims: $XDG_RUNTIME_DIR/nudgelet, or /tmp/nudgelet-UID when the
// variable is unset or empty; made with mode 0700 when missing. Empty, with the reason in
// *why, when it cannot be made or is not a folder of this user's that only this user can enter.
std::optional<std::string> claimFolder(std::string* why);

// The file names of a key's lock and socket in folder.
struct ClaimPaths {
    std::string lock;
    std::string socket;
};
ClaimPaths claimPaths(const std::string& folder, const std::string& key);

enum class LockResult {
    Taken,  // *fd holds the lock
    Held,   // another process holds it
    Failed  // the lock file cannot be opened: *why
};
// Takes the lock without waiting; the descriptor is closed on exec, so no program this one
// starts keeps the claim alive. Writes this process's id into the file.
LockResult takeLock(const std::string& path, int* fd, std::string* why);
// Removes the lock file while still holding it, then unlocks.
void dropLock(const std::string& path, int fd);
// The process id written in the lock file, or 0.
unsigned long lockHolder(const std::string& path);

}  // namespace pminst
