// A reminder's sound beyond the sound itself: building the script, RexxStart, and the open,
// load, play and close it sends, for a 10 ms wave to ALSA's "default" routed to a file over
// the null device (which takes frames at once). The floor decodes and writes the same file
// with libsndfile and ALSA directly.
#include "remind/sound_playback.h"

#include <alsa/asoundlib.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The first call of files() writes a short wave and an ALSA configuration into a new temporary
// directory and points ALSA at that configuration; later calls return the same paths. The
// benchmarks fetch the wave's path before their loops, so this setup is not timed. One plays the
// wave as a reminder does, one only builds the script, and the floor repeats decoding and output
// with direct library calls.
struct Files {
    fs::path dir;
    fs::path wave;
};

const Files& files()
{
    static const Files f = [] {
        Files out;
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/nudgelet-bench-sound-XXXXXX";
        out.dir = mkdtemp(pattern);
        out.wave = out.dir / "short.wav";
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* sf = sf_open(out.wave.c_str(), SFM_WRITE, &info);
        // 441 samples at 44100 per second make the 10 ms. The sine advances 0.1 radian per sample,
        // about 702 Hz.
        std::vector<short> samples(441);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = short(8000 * std::sin(double(i) * 0.1));
        sf_writef_short(sf, samples.data(), sf_count_t(samples.size()));
        // Closing completes the file before anyone reads it.
        sf_close(sf);
        fs::path conf = out.dir / "asound.conf";
        // The temporary stream is closed at the end of this statement, so the configuration is on
        // disk before ALSA looks for it.
        std::ofstream(conf) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n"
                               "  file \""
                            << (out.dir / "out.raw").string() << "\"\n  format \"raw\"\n}\n";
        // Overwrites an existing value, and must run before the first PCM is opened.
        setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
        return out;
    }();
    return f;
}

void BM_ReminderSound(benchmark::State& state)
{
    const OwnedText path = files().wave.string();
    for (auto _ : state)
        playReminderSound(path);
}
BENCHMARK(BM_ReminderSound)->Unit(benchmark::kMicrosecond);

void BM_ReminderSoundScriptOnly(benchmark::State& state)
{
    const std::string path = files().wave.string();
    // DoNotOptimize keeps the compiler from dropping the unused script.
    for (auto _ : state)
        benchmark::DoNotOptimize(buildSoundScript(path));
}
BENCHMARK(BM_ReminderSoundScriptOnly)->Unit(benchmark::kMicrosecond);

void BM_FloorSndfileAndAlsa(benchmark::State& state)
{
    const std::string path = files().wave.string();
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
        // Frames times channels, here 441 * 1; the read and write calls below count in frames.
        std::vector<short> samples(size_t(info.frames) * size_t(info.channels));
        sf_readf_short(sf, samples.data(), info.frames);
        sf_close(sf);
        snd_pcm_t* pcm = nullptr;
        // SkipWithError does not leave the loop by itself, hence the break.
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            state.SkipWithError("ALSA default does not open");
            break;
        }
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           unsigned(info.channels), unsigned(info.samplerate), 1, 100000);
        snd_pcm_writei(pcm, samples.data(), snd_pcm_uframes_t(info.frames));
        // Waits until the written frames are played; closing straight away could discard them.
        snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
    }
}
BENCHMARK(BM_FloorSndfileAndAlsa)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
