// The built program as a process playing reminders: its clock set by faketime so that an
// audible-only reminder is due at its first tick, ALSA's "default" output routed to a file or
// to a FIFO read at a sound card's pace. The system's request to end (SIGTERM) after a sound,
// or while one plays, ends it at once, with the reminder's completed mark saved.
#include "app/app_fixture.h"
#include "tests/remind/sound_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace soundtest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An audible-only reminder of 10:00 on 22 December 2026, due since then.
std::string audibleEvent(const std::string& soundFile, int completed)
{
    return "Event=0," + std::to_string(completed) + ",7,12,22,2026,10,0,1,5,1,0,0," + soundFile +
           ",Ding";
}

// A FIFO that stands for a sound card playing 16-bit mono at 8 kHz: a thread reads it at that
// pace, so that the program's writes wait as they would for the card once the FIFO is full.
class PacedOutput {
public:
    explicit PacedOutput(const fs::path& fifo)
    {
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Opened for writing too: the program's open waits for no reader, and its close does
        // not end the reading.
        fd_ = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        EXPECT_GE(fd_, 0);
        reader_ = std::thread([this] { pace(); });
    }
    ~PacedOutput()
    {
        stop_ = true;
        reader_.join();
        close(fd_);
    }
    size_t bytesRead() const { return read_; }

    static constexpr double BytesPerSecond = 16000;

private:
    void pace()
    {
        const auto started = Clock::now();
        char buffer[4096];
        while (!stop_) {
            const double due =
                std::chrono::duration<double>(Clock::now() - started).count() * BytesPerSecond;
            const size_t allowed = due > double(read_) ? size_t(due) - read_ : 0;
            pollfd p{fd_, POLLIN, 0};
            if (allowed > 0 && poll(&p, 1, 10) > 0) {
                ssize_t n = read(fd_, buffer, std::min(allowed, sizeof buffer));
                if (n > 0)
                    read_ += size_t(n);
            } else {
                std::this_thread::sleep_for(10ms);
            }
        }
    }

    int fd_ = -1;
    std::atomic<size_t> read_{0};
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

class SoundProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nudgelet-soundprocess-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        if (pid > 0)
            apptest::programExitStatus(pid, 0ms);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The program on work.cal, its clock two seconds before the minute of its first tick, its
    // sound going where the configuration says. The clock is libfaketime's, preloaded (the
    // faketime command would run the program as a child of its own, out of the signal's reach).
    void launch(const std::string& alsaConfig)
    {
        const fs::path faketime = libfaketime();
        ASSERT_FALSE(faketime.empty()) << "libfaketime is not installed";
        std::ofstream(dir / "asound.conf") << alsaConfig;
        pid = apptest::launchProgram(dir, {"work.cal"},
                                     {"ALSA_CONFIG_PATH=" + (dir / "asound.conf").string(),
                                      "LD_PRELOAD=" + faketime.string(),
                                      "FAKETIME=@2026-12-22 10:14:58",
                                      "FAKETIME_DONT_FAKE_MONOTONIC=1",
                                      // libfaketime comes before a sanitized build's runtime.
                                      "ASAN_OPTIONS=verify_asan_link_order=0"});
        ASSERT_GT(pid, 0);
    }

    static fs::path libfaketime()
    {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/usr/lib", ec)) {
            fs::path candidate = entry.path() / "faketime" / "libfaketime.so.1";
            if (fs::exists(candidate))
                return candidate;
        }
        return {};
    }

    // SIGTERM; the exit status if the program ended within a second, else -1.
    int terminate()
    {
        kill(pid, SIGTERM);
        int status = apptest::programExitStatus(pid, 1s);
        pid = -1;
        return status;
    }

    fs::path dir;
    pid_t pid = -1;
};

TEST_F(SoundProcess, SigtermAfterASoundEndsTheProgramWithTheCompletedMarkSaved)
{
    writeWave(dir / "ding.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 2000);
    apptest::writeFile(dir / "work.cal",
                       apptest::calendarText({"NumReminders=1", audibleEvent("ding.wav", 0)}));
    launch(fileOutputConfig(dir / "played.raw"));

    // Every frame played (two bytes each), the device closed, the event marked.
    const auto started = Clock::now();
    while (Clock::now() - started < 15s &&
           !(fs::exists(dir / "played.raw") && fs::file_size(dir / "played.raw") == 4000))
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(fs::exists(dir / "played.raw") ? fs::file_size(dir / "played.raw") : 0, 4000u)
        << "the sound was not played";
    std::this_thread::sleep_for(500ms);

    EXPECT_EQ(terminate(), 0) << "the program did not end within a second";
    const std::string saved = apptest::readFile(dir / "work.cal");
    EXPECT_NE(saved.find(audibleEvent("ding.wav", 1)), std::string::npos) << saved;
}

// A sound file that says it lasts 74 hours (sparse, 4 GB at 8 kHz): the signal ends its
// playback at once, the save follows, and the reminder is saved completed.
TEST_F(SoundProcess, SigtermWhileASoundPlaysEndsItAtOnceWithTheCompletedMarkSaved)
{
    writeSparseWave(dir / "long.wav", 8000, 0xffffffffu - 37);
    apptest::writeFile(dir / "work.cal",
                       apptest::calendarText({"NumReminders=1", audibleEvent("long.wav", 0)}));
    PacedOutput card(dir / "card");
    launch(fileOutputConfig(dir / "card"));

    // The FIFO full and half a second played at the card's pace: the program waits on it.
    const auto started = Clock::now();
    while (Clock::now() - started < 20s && card.bytesRead() < 65536 + 8000)
        std::this_thread::sleep_for(20ms);
    ASSERT_GE(card.bytesRead(), 65536u + 8000) << "the sound did not play";

    EXPECT_EQ(terminate(), 0) << "the program did not end within a second";
    const std::string saved = apptest::readFile(dir / "work.cal");
    EXPECT_NE(saved.find(audibleEvent("long.wav", 1)), std::string::npos) << saved;
}

}  // namespace
}  // namespace soundtest
