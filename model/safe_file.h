// Reading a whole file, and replacing one so that a failure never leaves it half written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The file's bytes, or none when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// Replaces path's contents with bytes and tells whether every step succeeded. The bytes go to
// a new file in the same directory, which is flushed, closed and renamed over path, so a
// failure leaves path as it was. The new file keeps path's permission bits, and a path that is
// a symbolic link is written through to the file it names. Only when the directory takes no
// new file is path overwritten in place, every write checked.
bool replaceFileContents(const std::string& path, std::string_view bytes);

// Test seam: a step of replaceFileContents that is made to fail, as a full disk or an I/O
// error would. Stays set until cleared.
enum class FileStep {
    None,
    Write, // a write fails once failAfterBytes bytes have gone out
    Flush,
    Close,
    Rename,
};
struct FileFault {
    bool noNewFile = false; // the directory takes no new file, as when it is not writable
    FileStep step = FileStep::None;
    std::size_t failAfterBytes = 0;
};
extern FileFault fileFault;
