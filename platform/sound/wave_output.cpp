// Wave playback of the MCI layer: libsndfile reads any format it knows (PCM of 8 to 32 bits,
// float, ADPCM, mono or stereo, any rate) and ALSA's plug layer converts to what the card
// takes, so the file's own format is handed over as it is. Both libraries are opened when the
// first device opens, not linked, so that start-up does not load them (nor the codecs behind
// libsndfile).
#include "platform/sound/wave_output.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/core/quit_signals.h"
#include "platform/pm_mci.h"

namespace pmsound {

// The functions of libsndfile and ALSA the device calls, typed from the libraries' headers.
struct SoundLibraries {
    decltype(&::sf_open) sf_open;
    decltype(&::sf_close) sf_close;
    decltype(&::sf_seek) sf_seek;
    decltype(&::sf_readf_short) sf_readf_short;
    decltype(&::sf_readf_int) sf_readf_int;
    decltype(&::sf_readf_float) sf_readf_float;
    decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler;
    decltype(&::snd_pcm_open) snd_pcm_open;
    decltype(&::snd_pcm_set_params) snd_pcm_set_params;
    decltype(&::snd_pcm_wait) snd_pcm_wait;
    decltype(&::snd_pcm_avail_update) snd_pcm_avail_update;
    decltype(&::snd_pcm_writei) snd_pcm_writei;
    decltype(&::snd_pcm_recover) snd_pcm_recover;
    decltype(&::snd_pcm_drop) snd_pcm_drop;
    decltype(&::snd_pcm_drain) snd_pcm_drain;
    decltype(&::snd_pcm_close) snd_pcm_close;
};

struct WaveOutput::Handles {
    snd_pcm_t* pcm = nullptr;
    SNDFILE* file = nullptr;
    SF_INFO info{};
};

namespace {

// ALSA reports a missing card or a bad configuration on stderr as well as in its return codes;
// the codes are enough for us, and a machine without sound stays quiet.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

const char* sndfileSoname = DefaultSndfileSoname;
const char* alsaSoname = DefaultAlsaSoname;
bool librariesTried = false;

template <class Function>
bool bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Both libraries, opened on the first call; null when either cannot be opened or lacks one of
// the functions. They stay open for the process.
const SoundLibraries* soundLibraries()
{
    static SoundLibraries table;
    static const SoundLibraries* loaded = nullptr;
    if (librariesTried)
        return loaded;
    librariesTried = true;
    loaded = nullptr;
    void* sndfile = ::dlopen(sndfileSoname, RTLD_NOW | RTLD_LOCAL);
    void* alsa = sndfile ? ::dlopen(alsaSoname, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!alsa)
        return nullptr;
    SoundLibraries l{};
    if (!bind(sndfile, "sf_open", l.sf_open) || !bind(sndfile, "sf_close", l.sf_close) ||
        !bind(sndfile, "sf_seek", l.sf_seek) ||
        !bind(sndfile, "sf_readf_short", l.sf_readf_short) ||
        !bind(sndfile, "sf_readf_int", l.sf_readf_int) ||
        !bind(sndfile, "sf_readf_float", l.sf_readf_float) ||
        !bind(alsa, "snd_lib_error_set_handler", l.snd_lib_error_set_handler) ||
        !bind(alsa, "snd_pcm_open", l.snd_pcm_open) ||
        !bind(alsa, "snd_pcm_set_params", l.snd_pcm_set_params) ||
        !bind(alsa, "snd_pcm_wait", l.snd_pcm_wait) ||
        !bind(alsa, "snd_pcm_avail_update", l.snd_pcm_avail_update) ||
        !bind(alsa, "snd_pcm_writei", l.snd_pcm_writei) ||
        !bind(alsa, "snd_pcm_recover", l.snd_pcm_recover) ||
        !bind(alsa, "snd_pcm_drop", l.snd_pcm_drop) ||
        !bind(alsa, "snd_pcm_drain", l.snd_pcm_drain) ||
        !bind(alsa, "snd_pcm_close", l.snd_pcm_close))
        return nullptr;
    table = l;
    loaded = &table;
    // A library opened anew (the first time, or after the test seam) has its own handler.
    table.snd_lib_error_set_handler(quietAlsaErrors);
    return loaded;
}

enum class SampleKind {
    Short,
    Int,
    Float
};

// Decoded samples in the narrowest form that keeps the file's precision.
SampleKind sampleKindOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_DWVW_24:
        return SampleKind::Int;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
        return SampleKind::Float;
    default:
        return SampleKind::Short;
    }
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The installed program's sounds: bin/nudgelet next to share/nudgelet, under whatever prefix
// it was installed with.
std::string installedSoundDirectory()
{
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    std::string dir(exe, size_t(n));
    dir.erase(dir.rfind('/'));
    return dir + "/../" NUDGELET_INSTALLED_SOUNDS;
}

}  // namespace

WaveOutput::WaveOutput() = default;

WaveOutput::~WaveOutput()
{
    close();
}

void setSoundLibrarySonames(const char* sndfile, const char* alsa)
{
    sndfileSoname = sndfile ? sndfile : DefaultSndfileSoname;
    alsaSoname = alsa ? alsa : DefaultAlsaSoname;
    librariesTried = false;
}

ULONG WaveOutput::open()
{
    // Without the libraries there is no device to play on.
    lib_ = soundLibraries();
    if (!lib_)
        return MCIERR_DEVICE_NOT_READY;
    if (!h_)
        h_ = std::make_unique<Handles>();
    if (h_->pcm)
        return MCIERR_SUCCESS;
    if (lib_->snd_pcm_open(&h_->pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        h_->pcm = nullptr;
        return MCIERR_DEVICE_NOT_READY;
    }
    return MCIERR_SUCCESS;
}

ULONG WaveOutput::load(const std::string& path)
{
    if (!h_)
        return MCIERR_DEVICE_NOT_READY;
    if (h_->file) {
        lib_->sf_close(h_->file);
        h_->file = nullptr;
    }
    std::string found = findSoundFile(path);
    if (found.empty())
        return MCIERR_FILE_NOT_FOUND;
    SF_INFO info{};
    SNDFILE* file = lib_->sf_open(found.c_str(), SFM_READ, &info);
    if (!file)
        return MCIERR_UNSUPPORTED_FILE;
    if (info.channels < 1 || info.samplerate < 1) {
        lib_->sf_close(file);
        return MCIERR_UNSUPPORTED_FILE;
    }
    h_->file = file;
    h_->info = info;
    return MCIERR_SUCCESS;
}

ULONG WaveOutput::play()
{
    if (!h_ || !h_->pcm)
        return MCIERR_DEVICE_NOT_READY;
    if (!h_->file)
        return MCIERR_NO_ELEMENT_LOADED;
    const SF_INFO& info = h_->info;
    SampleKind kind = sampleKindOf(info.format);
    snd_pcm_format_t format = kind == SampleKind::Short ? SND_PCM_FORMAT_S16
                              : kind == SampleKind::Int ? SND_PCM_FORMAT_S32
                                                        : SND_PCM_FORMAT_FLOAT;
    // Soft resampling on, a tenth of a second of buffer.
    if (lib_->snd_pcm_set_params(h_->pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED,
                                 unsigned(info.channels), unsigned(info.samplerate), 1, 100000) < 0)
        return MCIERR_DEVICE_NOT_READY;
    if (lib_->sf_seek(h_->file, 0, SEEK_SET) < 0 && info.frames > 0)
        return MCIERR_UNSUPPORTED_FILE;

    constexpr sf_count_t ChunkFrames = 4096;
    const size_t sampleBytes = kind == SampleKind::Short ? sizeof(short)
                               : kind == SampleKind::Int ? sizeof(int)
                                                         : sizeof(float);
    const size_t frameBytes = size_t(info.channels) * sampleBytes;
    std::vector<unsigned char> chunk(size_t(ChunkFrames) * frameBytes);
    // The program's request to end stops the sound where it is.
    auto stopped = [this] {
        lib_->snd_pcm_drop(h_->pcm);
        return MCIERR_SUCCESS;
    };
    for (sf_count_t left = MaxPlaySeconds * info.samplerate; left > 0;) {
        if (pmcore::quitSignalArrived())
            return stopped();
        const sf_count_t wanted = std::min(ChunkFrames, left);
        sf_count_t frames = 0;
        switch (kind) {
        case SampleKind::Short:
            frames = lib_->sf_readf_short(h_->file, reinterpret_cast<short*>(chunk.data()), wanted);
            break;
        case SampleKind::Int:
            frames = lib_->sf_readf_int(h_->file, reinterpret_cast<int*>(chunk.data()), wanted);
            break;
        case SampleKind::Float:
            frames = lib_->sf_readf_float(h_->file, reinterpret_cast<float*>(chunk.data()), wanted);
            break;
        }
        if (frames <= 0)
            break;
        left -= frames;
        const unsigned char* p = chunk.data();
        while (frames > 0) {
            if (pmcore::quitSignalArrived())
                return stopped();
            // Only what the output has room for is written, so that no write waits longer
            // than one wait for room, whatever the file's rate.
            int ready = lib_->snd_pcm_wait(h_->pcm, RoomWaitMs);
            snd_pcm_sframes_t room = ready < 0    ? ready
                                     : ready == 0 ? 0
                                                  : lib_->snd_pcm_avail_update(h_->pcm);
            if (room == 0)
                continue;
            snd_pcm_sframes_t written =
                room < 0 ? room
                         : lib_->snd_pcm_writei(
                               h_->pcm, p, snd_pcm_uframes_t(std::min<sf_count_t>(frames, room)));
            if (written < 0) {
                // An underrun (the program was slow) is recovered; anything else ends the play.
                if (lib_->snd_pcm_recover(h_->pcm, int(written), 1) < 0) {
                    lib_->snd_pcm_drop(h_->pcm);
                    return MCIERR_OUTPUT_FAILED;
                }
                continue;
            }
            frames -= written;
            p += size_t(written) * frameBytes;
        }
    }
    if (pmcore::quitSignalArrived())
        return stopped();
    lib_->snd_pcm_drain(h_->pcm);
    return MCIERR_SUCCESS;
}

void WaveOutput::close()
{
    if (!h_)
        return;
    if (h_->file)
        lib_->sf_close(h_->file);
    if (h_->pcm)
        lib_->snd_pcm_close(h_->pcm);
    h_.reset();
}

std::string findSoundFile(const std::string& path)
{
    if (isRegularFile(path))
        return path;
    if (path.empty() || path.find('/') != std::string::npos)
        return {};
    for (const std::string& dir : {installedSoundDirectory(), std::string(NUDGELET_BUILD_SOUNDS)}) {
        if (dir.empty())
            continue;
        std::string candidate = dir + "/" + path;
        if (isRegularFile(candidate))
            return candidate;
    }
    return {};
}

}  // namespace pmsound
