// File reading, and the careful replacement of a file's contents.
#include "model/safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileFault fileFault;

namespace {

bool faultAt(FileStep step)
{
    return fileFault.step == step;
}

// Writes all of bytes; false on any failure, including the injected one.
bool writeAll(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        std::size_t chunk = bytes.size() - written;
        const bool failing = faultAt(FileStep::Write);
        if (failing) {
            if (written >= fileFault.failAfterBytes) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, fileFault.failAfterBytes - written);
        }
        const ssize_t n = ::write(fd, bytes.data() + written, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool flushAndClose(int fd)
{
    bool ok = !faultAt(FileStep::Flush) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || faultAt(FileStep::Close))
        ok = false;
    return ok;
}

// The file a path finally names: a symbolic link is followed to its target.
std::string targetOf(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    // A link to a file that does not exist yet: the in-place write creates it.
    return path;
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

// Overwrites the file itself, for a directory that takes no new file.
bool writeInPlace(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Truncated only after the new contents are written, so a short file keeps what it can.
    bool ok = writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    if (!flushAndClose(fd))
        ok = false;
    return ok;
}

} // namespace

std::optional<std::string> readWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool replaceFileContents(const std::string& path, std::string_view bytes)
{
    const std::string target = targetOf(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;

    std::string temporary = directoryOf(target) + "/.nudgelet-XXXXXX";
    const int fd = fileFault.noNewFile ? (errno = EACCES, -1)
                                                      : ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return writeInPlace(target, bytes);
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
    ok = writeAll(fd, bytes) && ok;
    if (!flushAndClose(fd))
        ok = false;
    if (ok && (faultAt(FileStep::Rename) || ::rename(temporary.c_str(), target.c_str()) != 0))
        ok = false;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}
