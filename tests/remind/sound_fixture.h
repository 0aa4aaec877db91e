// Sound tests' helpers: a temporary directory to run in, ALSA configurations that send the
// "default" output to a file (or make it fail to open), and small wave files made here.
#pragma once

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/seam/pmtest.h"
#include "platform/seam/sound_seam.h"

namespace soundtest {

// The layer started, the MCI commands recorded, the test in a fresh current directory.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ALSA's "default" writes raw frames to outputFile(); a null device takes them.
    void routeOutputToFile();
    // ALSA's "default" is a device that cannot be opened.
    void breakOutput();
    std::filesystem::path outputFile() const { return dir_ / "played.raw"; }
    std::vector<unsigned char> playedBytes() const;

    std::filesystem::path dir() const { return dir_; }

    pmtest::Session session_;
    pmtest::MciRecorder mci_;

private:
    void writeAlsaConfig(const std::string& text);
    std::filesystem::path dir_;
    std::filesystem::path oldDir_;
    int configs_ = 0;
};

// The ALSA configuration whose "default" writes raw frames to file (a null device takes them).
std::string fileOutputConfig(const std::filesystem::path& file);

// Writes a wave file of frames × channels samples from a pattern; returns its path.
std::filesystem::path writeWave(const std::filesystem::path& path, int format, int channels,
                                int rate, int frames);
// A 16-bit mono PCM wave file at rate whose data chunk holds dataBytes, written sparse: only
// its header takes room on the disk, and its samples are silence. Returns its path.
std::filesystem::path writeSparseWave(const std::filesystem::path& path, int rate,
                                      std::uint32_t dataBytes);
// The samples of a sound file as the layer hands them to ALSA (16-bit or float), as bytes: all
// of them, or the first frames.
std::vector<unsigned char> decodedBytes(const std::filesystem::path& path, bool asFloat,
                                        sf_count_t frames = -1);

// The four commands the script sends for path.
std::vector<std::string> scriptCommands(const std::string& path);

}  // namespace soundtest
