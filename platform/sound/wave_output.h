// A wave device of the MCI layer: a sound file decoded by libsndfile and written to ALSA's
// "default" output.
#pragma once

#include <memory>
#include <string>

#include "platform/pm_types.h"

namespace pmsound {

struct SoundLibraries;

// The libraries a device opens, by their SONAMEs.
constexpr const char* DefaultSndfileSoname = "libsndfile.so.1";
constexpr const char* DefaultAlsaSoname = "libasound.so.2";

// For the test seam: the libraries the next device opens (null: the default). A name that
// names no library makes every open fail with MCIERR_DEVICE_NOT_READY until it is set back.
void setSoundLibrarySonames(const char* sndfile, const char* alsa);

// The longest one playback lasts: a longer file is cut there. A file whose header promises
// hours (a rate of 1 Hz, a sparse file of gigabytes) would otherwise hold the program's one
// thread that long.
constexpr long MaxPlaySeconds = 60;
// How long one wait for room in the output lasts at most before the program's request to end
// (a quit signal) is looked at again.
constexpr int RoomWaitMs = 50;

class WaveOutput {
public:
    WaveOutput();
    ~WaveOutput();
    // Opens ALSA's "default" playback device; MCIERR_DEVICE_NOT_READY when it cannot, or when
    // libsndfile or ALSA is not installed.
    ULONG open();
    // Opens path as a sound file, replacing one loaded before.
    ULONG load(const std::string& path);
    // Writes the frames of the loaded file, up to MaxPlaySeconds of them, and waits until the
    // output has played them. A quit signal, before or meanwhile, stops it at once (the
    // output's buffer dropped; MCIERR_SUCCESS).
    ULONG play();
    void close();

private:
    struct Handles;
    std::unique_ptr<Handles> h_;
    const SoundLibraries* lib_ = nullptr;  // set by a successful open
};

// Where a sound file is: the path as given when it names a file, or, for a bare file name
// that names none here, the program's own copy (installed, else the build's). Empty when
// there is none.
std::string findSoundFile(const std::string& path);

}  // namespace pmsound
