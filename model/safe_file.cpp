// File reading, and the careful replacement of a file's contents.
#include "model/safe_file.h"

#include "model/save_journal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileFault fileFault;

namespace {

// Links followed from the name given before a chain counts as a loop, as the kernel counts.
constexpr int MaxLinks = 40;
// Temporary files are named like mkostemp's: this prefix and six letters or digits.
constexpr std::string_view TemporaryPrefix = ".nudgelet-";
constexpr std::size_t TemporaryLetters = 6;
// A journal is written under its name with this added, and renamed when whole.
constexpr const char* PartialSuffix = ".partial";

// The injected failure: true, after killing the process when the seam asks for a kill.
bool injectedFailure()
{
    if (fileFault.kill)
        ::raise(SIGKILL);
    return true;
}

bool faultAt(FileStep step)
{
    return fileFault.step == step && injectedFailure();
}

// Writes bytes from the file offset on and gives how many went out: all of them, or fewer on
// a failure, the one injected at step included.
std::size_t writeAll(int fd, std::string_view bytes, FileStep step = FileStep::Write)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        std::size_t chunk = bytes.size() - written;
        if (fileFault.step == step) {
            if (written >= fileFault.failAfterBytes && injectedFailure()) {
                errno = ENOSPC;
                return written;
            }
            chunk = std::min(chunk, fileFault.failAfterBytes - written);
        }
        const ssize_t n = ::write(fd, bytes.data() + written, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return written;
        }
        written += static_cast<std::size_t>(n);
    }
    return written;
}

bool writtenAll(int fd, std::string_view bytes)
{
    return writeAll(fd, bytes) == bytes.size();
}

bool flush(int fd)
{
    return !faultAt(FileStep::Flush) && ::fsync(fd) == 0;
}

bool closeChecked(int fd)
{
    return ::close(fd) == 0 && !faultAt(FileStep::Close);
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a path finally names: a chain of symbolic links is followed, each relative link
// from its own directory, to a file that may not exist yet. None for a loop.
std::optional<std::string> targetOf(std::string path)
{
    for (int links = 0; links <= MaxLinks; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link)
            return std::nullopt;
        const std::string_view next(link, static_cast<std::size_t>(n));
        path =
            next.front() == '/' ? std::string(next) : directoryOf(path) + "/" + std::string(next);
    }
    errno = ELOOP;
    return std::nullopt;
}

bool isTemporaryName(std::string_view name)
{
    if (name.size() != TemporaryPrefix.size() + TemporaryLetters ||
        !name.starts_with(TemporaryPrefix))
        return false;
    for (const char c : name.substr(TemporaryPrefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

std::string temporaryName(const std::string& directory)
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::string name = directory + "/" + std::string(TemporaryPrefix);
    for (std::size_t i = 0; i < TemporaryLetters; ++i)
        name += Letters[random() % (sizeof Letters - 1)];
    return name;
}

// Removes the temporary files that saves of ours left in directory when they were killed:
// regular files we own, which no running save holds locked (a save locks its file until the
// rename).
void removeStaleTemporaries(const std::string& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat seen {};
        if (::fstatat(dirFd, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev &&
            opened.st_ino == seen.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new file in directory, locked, with no name where the file system allows one without
// (name is then empty), so that a save killed half-way leaves nothing behind.
int openNewFile(const std::string& directory, std::string& name)
{
    if (fileFault.noNewFile) {
        errno = EACCES;
        return -1;
    }
    int fd = -1;
    name.clear();
    if (!fileFault.noUnnamedFile)
        fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Not every file system has unnamed files; a named one does the same work.
        name = directory + "/" + std::string(TemporaryPrefix) + "XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
    }
    if (fd >= 0)
        (void)::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// Gives the unnamed file fd a temporary name in directory, for the rename.
bool nameFile(int fd, const std::string& directory, std::string& name)
{
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(directory);
        if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // Without /proc; works for a process allowed to search any directory.
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

// Makes sure the file has room for length bytes before the first of them is written. Where
// the file system reserves room, contents and size stay as they are. Elsewhere the file is
// lengthened with line ends, which read as empty lines, so that even a save killed here
// leaves a calendar that reads as before; on failure the old length is restored.
bool reserve(int fd, off_t oldSize, off_t length)
{
    if (faultAt(FileStep::Reserve)) {
        errno = ENOSPC;
        return false;
    }
    if (!fileFault.noReserve) {
        int result;
        do
            result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
        while (result != 0 && errno == EINTR);
        if (result == 0)
            return true;
        if (errno != EOPNOTSUPP && errno != ENOSYS)
            return false;
    }
    if (length <= oldSize)
        return true;
    const std::string padding(static_cast<std::size_t>(length - oldSize), '\n');
    std::size_t written = 0;
    while (written < padding.size()) {
        const ssize_t n = ::pwrite(fd, padding.data() + written, padding.size() - written,
                                   oldSize + static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    if (written == padding.size() && ::fsync(fd) == 0)
        return true;
    const int error = errno;
    (void)!::ftruncate(fd, oldSize);
    errno = error;
    return false;
}

// The contents of the open file fd, or none when it cannot be read.
std::optional<std::string> readOpened(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Flushes a folder's entries, so that a file just created or renamed there is found after a
// power cut.
bool flushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes folder with the parents it lacks, each new one private to the user.
bool makeFolder(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = directoryOf(folder);
    if (parent == folder || !makeFolder(parent))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return flushFolder(parent);
}

// Where the journal of file is kept; none without a state folder.
std::optional<std::string> journalPathOf(const struct stat& file)
{
    const std::optional<std::string> folder = journalFolder();
    if (!folder)
        return std::nullopt;
    return *folder + "/" + journalName(file.st_dev, file.st_ino);
}

// Writes and flushes the journal of the in-place write of bytes to file, which path names,
// before the file is touched; false when the state folder cannot take it.
bool writeJournal(const std::string& path, const struct stat& file, std::string_view bytes)
{
    const std::optional<std::string> journal = journalPathOf(file);
    char resolved[PATH_MAX];
    if (!journal || !makeFolder(directoryOf(*journal)) ||
        ::realpath(path.c_str(), resolved) == nullptr)
        return false;
    // Written under a name of its own and renamed when whole, so that a journal cut short
    // never takes the place of one that may still be needed.
    const std::string partial = *journal + PartialSuffix;
    const int fd = ::open(partial.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string stored = encodeJournal(resolved, bytes);
    bool ok = writeAll(fd, stored, FileStep::Journal) == stored.size() &&
              !faultAt(FileStep::JournalFlush) && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok && !faultAt(FileStep::JournalRename) && ::rename(partial.c_str(), journal->c_str()) == 0)
        return flushFolder(directoryOf(*journal));
    ::unlink(partial.c_str());
    return false;
}

// Removes a journal whose file holds whole contents. In a folder that takes no change, the
// journal is emptied instead: an empty journal is none.
bool removeJournal(const std::string& journal)
{
    if (faultAt(FileStep::JournalRemove))
        return false;
    if (::unlink(journal.c_str()) == 0 || errno == ENOENT)
        return true;
    const int fd = ::open(journal.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

bool writeInPlace(const std::string& path, std::string_view bytes, bool journaled);

// Completes the in-place write of file (named by path) that its journal records, if it has
// one; true when no journal of file is left. A journal cut short or damaged is dropped: its
// write had not begun, since a journal is whole and flushed before its file is touched.
bool completeJournal(const std::string& path, const struct stat& file)
{
    const std::optional<std::string> journal = journalPathOf(file);
    if (!journal)
        return true;
    ::unlink((*journal + PartialSuffix).c_str());  // a journal a kill cut short
    const int fd =
        ::open(journal->c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st {};
    std::optional<std::string> bytes;
    // Only a journal of this user's is trusted with the file's contents.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid())
        bytes = readOpened(fd);
    ::close(fd);
    if (!bytes)
        return true;
    const std::optional<Journal> found = decodeJournal(*bytes);
    // Inode numbers are reused: a journal whose path no longer names this file was another's.
    struct stat named {};
    const bool forFile = found && ::stat(found->path.c_str(), &named) == 0 &&
                         named.st_dev == file.st_dev && named.st_ino == file.st_ino;
    if (forFile && readWholeFile(path) != found->contents &&
        !writeInPlace(path, found->contents, false))
        return false;
    return removeJournal(*journal);
}

// Overwrites the file itself, for a directory that takes no new file: room for the whole
// new contents first, then the write, the flush, and only then the cut to the new length.
// Journaled, the new contents go first to the file's journal, so that a write killed at any
// moment is completed at the next start; an earlier write that did not finish is completed
// before. Where the state folder takes no journal, the file is still written, as the user
// asked for it to be saved.
bool writeInPlace(const std::string& path, std::string_view bytes, bool journaled)
{
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) ||
        (journaled && !completeJournal(path, file))) {
        ::close(fd);
        return false;
    }
    const bool journal = journaled && writeJournal(path, file, bytes);
    const auto length = static_cast<off_t>(bytes.size());
    std::size_t written = 0;
    bool ok = reserve(fd, file.st_size, length) &&
              (written = writeAll(fd, bytes)) == bytes.size() && flush(fd) &&
              !faultAt(FileStep::Cut) && ::ftruncate(fd, length) == 0 && flush(fd);
    if (!closeChecked(fd))
        ok = false;
    // After a failed write that reached the file, the journal stays: the next start or save
    // completes it.
    if (journal && (ok || written == 0))
        removeJournal(*journalPathOf(file));
    return ok;
}

}  // namespace

bool makePrivateFolder(const std::string& folder)
{
    return makeFolder(folder);
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes = readOpened(fd);
    ::close(fd);
    return bytes;
}

void completeInterruptedReplacement(const std::string& path)
{
    const std::optional<std::string> target = targetOf(path);
    struct stat file {};
    if (target && ::stat(target->c_str(), &file) == 0 && S_ISREG(file.st_mode))
        completeJournal(*target, file);
}

bool replaceFileContents(const std::string& path, std::string_view bytes)
{
    const std::optional<std::string> found = targetOf(path);
    if (!found)
        return false;
    const std::string& target = *found;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    const std::string directory = directoryOf(target);
    removeStaleTemporaries(directory);

    std::string temporary;
    const int fd = openNewFile(directory, temporary);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return writeInPlace(target, bytes, true);
        return false;
    }

    bool ok;
    if (exists) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        // Keeping the owner only works for root; anyone else already owns what they write.
        if (ok && old.st_uid != ::geteuid())
            (void)!::fchown(fd, old.st_uid, old.st_gid);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ok = ::fchmod(fd, 0666 & ~mask) == 0;
    }
    ok = writtenAll(fd, bytes) && ok && flush(fd);
    if (ok && temporary.empty())
        ok = nameFile(fd, directory, temporary);
    // A second descriptor keeps the lock, so that no other save takes the file for a stale one
    // between the close and the rename. The close is checked: some file systems report a
    // failed write only there.
    const int lockFd = ::dup(fd);
    if (!closeChecked(fd))
        ok = false;
    if (ok && (faultAt(FileStep::Rename) || ::rename(temporary.c_str(), target.c_str()) != 0))
        ok = false;
    if (!ok && !temporary.empty())
        ::unlink(temporary.c_str());
    // A journal left by an in-place write of the old file is of no use now, and its inode
    // number may come back with another file.
    if (ok && exists) {
        if (const std::optional<std::string> journal = journalPathOf(old))
            ::unlink(journal->c_str());
    }
    if (lockFd >= 0)
        ::close(lockFd);
    return ok;
}
