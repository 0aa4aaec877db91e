// The claim's key, folder and lock file.
#include "platform/instance/claim_lock.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pminst {

namespace {

// realpath fails if any part of the path is missing, which is what sends documentKey on to its
// next fallback.
std::optional<std::string> resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer))
        return std::nullopt;
    return std::string(buffer);
}

// FNV-1a, 64 bits, as 16 hex digits: a name of fixed length for a key of any length.
std::string hashName(const std::string& key)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    // Sixteen digits and the closing null; the format pads with zeros, so the length never varies.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Reads errno, so call it before anything else that may change it.
std::string failure(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

// Different spellings of one path must give one key, or two starts would each hold a claim. If
// docs/a.txt is missing and docs resolves to /home/u/docs, the key is /home/u/docs/a.txt, the same
// as after a plain file is created there.
std::string documentKey(const std::string& file)
{
    if (std::optional<std::string> whole = resolved(file))
        return *whole;
    namespace fs = std::filesystem;
    fs::path path(file);
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (std::optional<std::string> parent = resolved(folder.string()))
        return (fs::path(*parent) / path.filename()).string();
    std::error_code error;
    return fs::absolute(path, error).lexically_normal().string();
}

std::optional<std::string> claimFolder(std::string* why)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        folder = std::string(runtime) + "/nudgelet";
    else
        folder = "/tmp/nudgelet-" + std::to_string(getuid());
    // An existing folder is accepted here and then has to pass the same checks as a new one.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = failure("cannot make", folder);
        return std::nullopt;
    }
    // Not followed: a link or a folder someone else made (in /tmp anyone can) is refused.
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) {
        *why = failure("cannot look at", folder);
        return std::nullopt;
    }
    // The mask picks out the group and other bits: 0700 leaves 0 and passes, 0750 leaves 0050 and
    // is refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077) != 0) {
        *why = folder + " is not a folder that only this user can enter";
        return std::nullopt;
    }
    return folder;
}

ClaimPaths claimPaths(const std::string& folder, const std::string& key)
{
    std::string base = folder + "/" + hashName(key);
    return ClaimPaths{base + ".lock", base + ".socket"};
}

LockResult takeLock(const std::string& path, int* fd, std::string* why)
{
    // The holder removes the file as it gives the claim up; a lock taken on a file removed
    // meanwhile is no claim, and the file is opened again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd < 0) {
            *why = failure("cannot open", path);
            return LockResult::Failed;
        }
        if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            // Kept because close may change errno, which failure reads below.
            const int error = errno;
            close(lockFd);
            if (error == EWOULDBLOCK)
                return LockResult::Held;
            errno = error;
            *why = failure("cannot lock", path);
            return LockResult::Failed;
        }
        struct stat opened {
        }, named{};
        // Compares the locked file with the one the path names now. Say this process opens inode
        // 5, then the holder removes it and unlocks: the lock on 5 succeeds, but the path names
        // nothing or a newer inode, so another start could lock that one too.
        if (fstat(lockFd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            std::string pid = std::to_string(getpid()) + "\n";
            if (ftruncate(lockFd, 0) == 0) {
                ssize_t n = pwrite(lockFd, pid.data(), pid.size(), 0);
                (void)n;  // the process id is for messages only
            }
            *fd = lockFd;
            // The descriptor stays open and passes to the caller, since closing it would release
            // the lock.
            return LockResult::Taken;
        }
        close(lockFd);
    }
    *why = path + " keeps being removed";
    return LockResult::Failed;
}

void dropLock(const std::string& path, int fd)
{
    // Removing must come before unlocking. The other way round, another start could lock the file
    // in between and then lose its name, letting a third make and lock a new one.
    unlink(path.c_str());
    close(fd);
}

unsigned long lockHolder(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    // One byte more than read may fill, and zeroed, so strtoul finds an end.
    char text[32] = {};
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    return n > 0 ? std::strtoul(text, nullptr, 10) : 0;
}

}  // namespace pminst
