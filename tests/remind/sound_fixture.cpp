// Sound tests' helpers.
#include "tests/remind/sound_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace soundtest {

// Gives each sound test a directory and an ALSA configuration of its own, and supplies the sound
// files and the expected bytes to compare with. SetUp starts with an output that cannot open; a
// test that wants to hear something routes the output to a file before playing. What ALSA wrote
// there is raw frames, so it can be compared byte for byte with what libsndfile decodes from the
// same sound file.
void SoundTest::SetUp()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/nudgelet-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // Without a configuration of its own a test gets the machine's, where a card may be
    // missing (silence) or present (a sound the test does not check).
    breakOutput();
}

void SoundTest::TearDown()
{
    unsetenv("ALSA_CONFIG_PATH");
    // The test still runs inside dir_, so it goes back before the directory is deleted. Errors
    // from the deletion are dropped through ec and fail no test.
    std::filesystem::current_path(oldDir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void SoundTest::writeAlsaConfig(const std::string& text)
{
    // A new file each time: ALSA reloads its configuration when the files' names, inodes or
    // modification times (in seconds) change, not their contents.
    std::filesystem::path conf = dir_ / ("asound-" + std::to_string(++configs_) + ".conf");
    std::ofstream(conf) << text;
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

void SoundTest::routeOutputToFile()
{
    writeAlsaConfig(fileOutputConfig(outputFile()));
}

std::string fileOutputConfig(const std::filesystem::path& file)
{
    return "pcm.!default {\n"
           "  type file\n"
           "  slave.pcm { type null }\n"
           "  file \"" +
           file.string() +
           "\"\n"
           "  format \"raw\"\n"
           "}\n";
}

void SoundTest::breakOutput()
{
    writeAlsaConfig("pcm.!default { type hw card 97 device 0 }\n");
}

std::vector<unsigned char> SoundTest::playedBytes() const
{
    // If nothing created the file, the stream does not open and the result is empty, which tests
    // read as silence.
    std::ifstream in(outputFile(), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path writeWave(const std::filesystem::path& path, int format, int channels,
                                int rate, int frames)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(size_t(frames) * size_t(channels));
    // Even samples are scaled by -0.7 and odd ones by 1.0, so in stereo the two channels differ
    // and a swap would show. The peak of 0.5 stays clear of clipping.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.5 * std::sin(double(i) * 0.05) * ((i % 2) ? 1.0 : -0.7));
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return path;
}

std::filesystem::path writeSparseWave(const std::filesystem::path& path, int rate,
                                      std::uint32_t dataBytes)
{
    std::string header;
    auto word = [&header](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header += char((value >> (8 * i)) & 0xff);
    };
    header += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36. The sum
    // must fit 32 bits, so dataBytes may be at most 0xffffffdb.
    word(36 + dataBytes, 4);
    header += "WAVEfmt ";
    word(16, 4);
    word(1, 2);  // PCM
    word(1, 2);  // mono
    word(std::uint32_t(rate), 4);
    word(std::uint32_t(rate) * 2, 4);
    word(2, 2);   // bytes per frame
    word(16, 2);  // bits per sample
    header += "data";
    word(dataBytes, 4);
    {
        std::ofstream(path, std::ios::binary) << header;
    }
    // Extending the file fills it with zeros, which are silence in 16-bit PCM. The block above has
    // closed the stream, so the header is already written.
    std::filesystem::resize_file(path, header.size() + dataBytes);
    return path;
}

std::vector<unsigned char> decodedBytes(const std::filesystem::path& path, bool asFloat,
                                        sf_count_t frames)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr);
    // The default of -1 and a count beyond the end both mean the whole file.
    if (frames < 0 || frames > info.frames)
        frames = info.frames;
    size_t samples = size_t(frames) * size_t(info.channels);
    std::vector<unsigned char> bytes(samples * (asFloat ? sizeof(float) : sizeof(short)));
    if (asFloat)
        sf_readf_float(f, reinterpret_cast<float*>(bytes.data()), frames);
    else
        sf_readf_short(f, reinterpret_cast<short*>(bytes.data()), frames);
    sf_close(f);
    return bytes;
}

std::vector<std::string> scriptCommands(const std::string& path)
{
    return {"open waveaudio alias wave shareable wait", "load wave " + path + " wait",
            "play wave wait", "close wave wait"};
}

}  // namespace soundtest
