// Reading a whole file, and replacing one so that a failure never leaves it half written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The file's bytes, or none when it cannot be opened or read. Only a regular file is read: a
// FIFO, a device, a socket or a folder gives none at once, without waiting for a writer.
std::optional<std::string> readWholeFile(const std::string& path);

// Replaces path's contents with bytes and tells whether every step succeeded. The bytes go to
// a new file in the same directory (unnamed until it is complete, where the file system
// allows), which is flushed, closed and renamed over path, so a failure leaves path as it
// was. The new file keeps path's permission bits. A path that is a symbolic link, or a chain
// of them, is written through to the file it finally names, which is created when missing; a
// loop of links is a failure. Our own temporary files left beside path by an interrupted save
// are removed. Only when the directory takes no new file is path overwritten in place, and
// then only once room for all of bytes is reserved, so a full disk leaves path as it was; and
// once bytes are in a journal in the user's state folder (save_journal.h), so that an
// overwrite killed half-way is completed by completeInterruptedReplacement.
bool replaceFileContents(const std::string& path, std::string_view bytes);

// Makes folder with the parents it lacks, each new one private to the user (mode 0700); true
// when folder is a folder afterwards.
bool makePrivateFolder(const std::string& folder);

// Completes an in-place replacement of path's contents that was interrupted (by a kill, a
// power cut or a failed write), so that path holds either its old contents whole or the new
// ones. Silent; a journal that cannot be completed stays for the next time.
void completeInterruptedReplacement(const std::string& path);

// Test seam: a step of replaceFileContents that is made to fail, as a full disk or an I/O
// error would, or at which the process is killed. Stays set until cleared.
enum class FileStep {
    None,
    Reserve,  // reserving room for the in-place write fails, as on a full disk
    Write,    // a write fails once failAfterBytes bytes have gone out
    Flush,
    Close,
    Rename,
    Cut,  // cutting the file written in place to its new length
    // The journal of an in-place write: writing it (failAfterBytes applies), flushing it,
    // giving it its name once whole, removing it once the file holds the new contents.
    Journal,
    JournalFlush,
    JournalRename,
    JournalRemove,
};
struct FileFault {
    bool noNewFile = false;  // the directory takes no new file, as when it is not writable
    FileStep step = FileStep::None;
    std::size_t failAfterBytes = 0;
    bool noUnnamedFile = false;  // the file system has no unnamed files (O_TMPFILE)
    bool noReserve = false;      // the file system cannot reserve room (fallocate unsupported)
    bool kill = false;  // the process is killed (SIGKILL) where step would fail, as by a kill
};
extern FileFault fileFault;
