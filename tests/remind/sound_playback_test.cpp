// Sound playback: the script's bytes, what reaches the MCI commands through the real REXX
// interpreter, frames played through ALSA's "default" routed to a file, and the alarm.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/pm_mci.h"
#include "platform/pm_rexx.h"
#include "remind/sound_playback.h"
#include "tests/remind/sound_fixture.h"

using namespace soundtest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

TEST(SoundScript, IsTheFifteenLinesWithTheQuoteOfThePathDoubled)
{
    const std::string expected = "/* */\r\n"
                                 "rc=call RxFuncAdd('mciRxInit','MCIAPI',,\r\n"
                                 "'mciRxInit')\r\n"
                                 "rc=call mciRxInit()\r\n"
                                 "rc=mciRxSendString('open waveaudio',\r\n"
                                 "'alias wave shareable wait',,\r\n"
                                 "'RetStr','0','0')\r\n"
                                 "rc=mciRxSendString('load wave C:\\SOUNDS\\DON''T.WAV wait',,\r\n"
                                 "'RetStr','0','0')\r\n"
                                 "rc=mciRxSendString('play wave wait',,\r\n"
                                 "'RetStr','0','0')\r\n"
                                 "rc=mciRxSendString('close wave wait',,\r\n"
                                 "'RetStr','0','0')\r\n"
                                 "call mciRxExit\r\n"
                                 "exit\r\n"
                                 "\x1a";
    EXPECT_EQ(buildSoundScript("C:\\SOUNDS\\DON'T.WAV"), expected);
}

class Playback : public SoundTest {};

// Whatever the path holds, the interpreter hands it whole to the load command and runs
// nothing else: no other command, no file written, no REXX error (no alarm).
TEST_F(Playback, AnyPathReachesTheLoadCommandWholeAndRunsNothingElse)
{
    const std::string paths[] = {
        "C:\\SOUNDS\\DON'T.WAV",
        "''",
        "'",
        "say \"hi\".wav",
        "a,b;c.wav",
        "  blanks  inside and around  ",
        "x'); call lineout 'pwned', 'x'; ('",
        "x',,\r\n'RetStr','0','0')\r\nrc=mciRxSendString('close wave wait",
        "line\nfeed.wav",
        "carriage\rreturn.wav",
        "wait wait",
        "/* not a comment */.wav",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE("path: " + path);
        pmtest::MciRecorder mci;
        playReminderSound(path);
        EXPECT_EQ(mci.texts(), scriptCommands(path));
        EXPECT_THAT(pmtest::alarms(), IsEmpty());
        EXPECT_FALSE(std::filesystem::exists(dir() / "pwned"));
        EXPECT_FALSE(std::filesystem::exists(dir() / "PWNED"));
    }
}

TEST_F(Playback, NoPathOrAnOverlongOneRunsNoScript)
{
    struct Case {
        const char* name;
        OwnedText path;
        size_t commands;
    };
    const Case cases[] = {
        {"no sound file", std::nullopt, 0},
        {"4097 bytes", std::string(MaxSoundPathBytes + 1, 'a'), 0},
        {"4096 bytes", std::string(MaxSoundPathBytes, 'a'), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pmtest::MciRecorder mci;
        playReminderSound(c.path);
        EXPECT_EQ(mci.commands().size(), c.commands);
        EXPECT_THAT(pmtest::alarms(), IsEmpty());
        EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), HPOINTER(SPTR_ARROW));
    }
}

TEST_F(Playback, PlaysEveryFrameOfTheFileUnderTheWaitPointer)
{
    struct Case {
        const char* name;
        int format;
        int channels;
        int rate;
        int frames;
        bool asFloat;
    };
    const Case cases[] = {
        {"16-bit mono 8000 Hz", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800, false},
        {"float stereo 44100 Hz", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 5000, true},
        {"8-bit mono 11025 Hz", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 11025, 1000, false},
        {"IMA ADPCM stereo 22050 Hz", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 22050, 2041, false},
    };
    routeOutputToFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(outputFile());
        std::filesystem::path wave =
            writeWave(dir() / "sound file.wav", c.format, c.channels, c.rate, c.frames);
        pmtest::MciRecorder mci;
        playReminderSound(wave.string());

        std::vector<unsigned char> expected = decodedBytes(wave, c.asFloat);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(playedBytes(), expected);
        ASSERT_EQ(mci.commands().size(), 4u);
        for (const pmtest::MciCommand& command : mci.commands())
            EXPECT_EQ(command.pointer, HPOINTER(SPTR_WAIT)) << command.text;
        EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), HPOINTER(SPTR_ARROW));
        EXPECT_THAT(pmtest::alarms(), IsEmpty());
    }
}

// One playback is at most a minute of sound: a file whose header promises more is cut there,
// however few bytes it takes (one of 2 KB at 1 Hz would play 33 minutes, a sparse one of 4 GB
// at 8 kHz 74 hours).
TEST_F(Playback, AFileLongerThanAMinuteIsCutThere)
{
    struct Case {
        const char* name;
        std::filesystem::path file;
        sf_count_t playedFrames;
    };
    const Case cases[] = {
        {"2 KB at 1 Hz",
         writeWave(dir() / "slow.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 1, 2000), 60},
        {"a minute at 8 kHz",
         writeWave(dir() / "minute.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 480000),
         480000},
        {"4 GB at 8 kHz, sparse", writeSparseWave(dir() / "sparse.wav", 8000, 0xffffffffu - 37),
         480000},
    };
    routeOutputToFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(outputFile());
        playReminderSound(c.file.string());
        std::vector<unsigned char> played = playedBytes();
        EXPECT_EQ(played.size(), size_t(c.playedFrames) * 2);
        EXPECT_TRUE(played == decodedBytes(c.file, false, c.playedFrames));
        EXPECT_THAT(pmtest::alarms(), IsEmpty());
    }
}

// The calendar's default sound file, DEFAULT.WAV, goes to the load command as it is and,
// when the current directory has none, is the program's own chime.
TEST_F(Playback, DefaultWavWithoutADirectoryIsTheProgramsChime)
{
    routeOutputToFile();
    playReminderSound(std::string("DEFAULT.WAV"));
    EXPECT_EQ(mci_.texts(), scriptCommands("DEFAULT.WAV"));

    std::filesystem::path chime =
        std::filesystem::path(NUDGELET_BINARY).parent_path().parent_path() / "resources" / "chime" /
        "DEFAULT.WAV";
    SF_INFO info{};
    SNDFILE* f = sf_open(chime.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << chime;
    sf_close(f);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_NEAR(double(info.frames) / info.samplerate, 1.0, 0.25);

    std::vector<unsigned char> played = playedBytes();
    EXPECT_EQ(played, decodedBytes(chime, false));
    // Not silence: some sample is loud.
    const auto* samples = reinterpret_cast<const short*>(played.data());
    short loudest = 0;
    for (size_t i = 0; i < played.size() / 2; ++i)
        loudest = std::max<short>(loudest, short(std::abs(samples[i])));
    EXPECT_GT(loudest, 8000);
}

TEST_F(Playback, AFileThatCannotBePlayedIsSilenceWithoutAnAlarm)
{
    std::ofstream(dir() / "notes.wav") << "this is a text file, not a sound\n";
    writeWave(dir() / "good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 400);
    struct Case {
        const char* name;
        std::string path;
        bool outputWorks;
    };
    const Case cases[] = {
        {"missing file", (dir() / "missing.wav").string(), true},
        {"missing bare name", "NOSUCH.WAV", true},
        {"text file named .wav", (dir() / "notes.wav").string(), true},
        {"a directory", dir().string(), true},
        {"output cannot open", (dir() / "good.wav").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outputWorks)
            routeOutputToFile();
        else
            breakOutput();
        std::filesystem::remove(outputFile());
        pmtest::MciRecorder mci;
        playReminderSound(c.path);
        EXPECT_EQ(mci.texts(), scriptCommands(c.path));
        EXPECT_THAT(playedBytes(), IsEmpty());
        EXPECT_THAT(pmtest::alarms(), IsEmpty());
        EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), HPOINTER(SPTR_ARROW));
    }
}

TEST_F(Playback, AScriptStoppedByAnErrorSoundsTheNoteOnceAndPutsTheArrowBack)
{
    pmtest::refuseMciPackageCalls(true);
    playReminderSound(std::string("DEFAULT.WAV"));
    pmtest::refuseMciPackageCalls(false);
    EXPECT_THAT(pmtest::alarms(), ElementsAre(WA_NOTE));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), HPOINTER(SPTR_ARROW));
    // The script stopped at mciRxInit, before any command.
    EXPECT_THAT(mci_.commands(), IsEmpty());

    playReminderSound(std::string("DEFAULT.WAV"));
    EXPECT_THAT(pmtest::alarms(), ElementsAre(WA_NOTE)) << "a good run adds none";
}

// On a machine without the interpreter, RexxStart cannot start the script: the note, once.
// Without libsndfile or ALSA the wave device does not open: the script runs through its four
// commands, and the sound is silence without an alarm. Once the libraries are there again,
// the sound plays (the interpreter missing at the first script must not have spent the
// package's registration).
TEST_F(Playback, AMissingLibraryIsTheNoteForTheInterpreterAndSilenceForTheSound)
{
    routeOutputToFile();
    const std::string wave =
        writeWave(dir() / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 300).string();
    {
        pmtest::MissingLibrary missing(pmtest::MissingLibrary::Interpreter);
        playReminderSound(wave);
        EXPECT_THAT(pmtest::alarms(), ElementsAre(WA_NOTE)) << "interpreter missing";
        EXPECT_THAT(mci_.commands(), IsEmpty()) << "interpreter missing";
        EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), HPOINTER(SPTR_ARROW));
    }
    {
        pmtest::MissingLibrary missing(pmtest::MissingLibrary::Sound);
        playReminderSound(wave);
        EXPECT_EQ(mci_.texts(), scriptCommands(wave)) << "sound libraries missing";
        EXPECT_THAT(pmtest::alarms(), ElementsAre(WA_NOTE)) << "sound libraries missing";
        EXPECT_EQ(mciSendString("open waveaudio alias wave wait", nullptr, 0, NULLHANDLE, 0),
                  MCIERR_DEVICE_NOT_READY);
        EXPECT_EQ(mciSendString("play wave wait", nullptr, 0, NULLHANDLE, 0),
                  MCIERR_INVALID_DEVICE_NAME);
        EXPECT_THAT(playedBytes(), IsEmpty()) << "sound libraries missing";
    }
    playReminderSound(wave);
    EXPECT_EQ(playedBytes(), decodedBytes(wave, false)) << "libraries back";
    EXPECT_THAT(pmtest::alarms(), ElementsAre(WA_NOTE)) << "libraries back";
}

// The handlers and the mask of the signals by which the system asks the program to end.
struct QuitSignalState {
    void (*handlers[3])(int);
    bool blocked[3];
    friend bool operator==(const QuitSignalState&, const QuitSignalState&) = default;
};

QuitSignalState quitSignalState()
{
    QuitSignalState state{};
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) {
        struct sigaction action {};
        sigaction(signals[i], nullptr, &action);
        state.handlers[i] = action.sa_handler;
        state.blocked[i] = sigismember(&mask, signals[i]) == 1;
    }
    return state;
}

bool quitWaiting(bool take)
{
    QMSG msg;
    return WinPeekMsg(NULLHANDLE, &msg, NULLHANDLE, WM_QUIT, WM_QUIT,
                      take ? PM_REMOVE : PM_NOREMOVE);
}

// The interpreter sets handlers of its own for the signals by which the system asks the
// program to end, and leaves them in place. A signal while the script runs comes to the
// program's handler: the script is not stopped (no alarm) and the program's request to end
// waits when the call returns. After every script, good or stopped by an error, the program's
// handlers and signal mask are in place again.
TEST_F(Playback, TheSystemsRequestToEndReachesTheProgramDuringAndAfterTheScript)
{
    routeOutputToFile();
    const std::string wave =
        writeWave(dir() / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 300).string();
    const QuitSignalState before = quitSignalState();
    ASSERT_NE(before.handlers[0], SIG_DFL) << "the layer handles SIGTERM";
    struct Case {
        const char* name;
        int signal;  // raised at the play command; 0 none
        bool refused;
    };
    const Case cases[] = {
        {"SIGTERM at the play command", SIGTERM, false},
        {"SIGINT at the play command", SIGINT, false},
        {"SIGHUP at the play command", SIGHUP, false},
        {"no signal", 0, false},
        {"a script stopped by an error", 0, true},
        {"again after the error", SIGTERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(outputFile());
        const size_t alarmsBefore = pmtest::alarms().size();
        {
            pmtest::MciRecorder mci;
            if (c.signal)
                mci.raiseAt("play wave wait", c.signal);
            pmtest::refuseMciPackageCalls(c.refused);
            playReminderSound(wave);
            pmtest::refuseMciPackageCalls(false);
            EXPECT_EQ(quitSignalState(), before);
            EXPECT_EQ(quitWaiting(true), c.signal != 0);
            // The request to end stops the sound before its first frame.
            EXPECT_EQ(playedBytes().empty(), c.signal != 0 || c.refused);
            EXPECT_EQ(pmtest::alarms().size() - alarmsBefore, c.refused ? 1u : 0u);
            EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), HPOINTER(SPTR_ARROW));
        }
    }
}

// RexxStart itself: a script's result comes back allocated, a REXX error is a non-zero return.
TEST(RexxStartCall, ReturnsTheResultOrTheError)
{
    struct Case {
        const char* name;
        std::string source;
        bool ran;
        std::string result;
    };
    const Case cases[] = {
        {"exit with a value", "/* */\r\nexit 6*7\r\n\x1a", true, "42"},
        {"unmatched quote", "/* */\r\nsay 'open\r\nexit\r\n", false, ""},
        {"bad arithmetic", "/* */\r\nx = 1 + 'one'\r\n", false, ""},
        // A command clause reaches no shell: it fails, and the script goes on with rc -1.
        {"a command to the shell", "/* */\r\n'touch nudgelet-shell-ran'\r\nexit rc\r\n", true,
         "-1"},
        {"a command to another environment",
         "/* */\r\naddress sh 'touch nudgelet-shell-ran'\r\nexit rc\r\n", true, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = c.source;
        RXSTRING instore[2];
        MAKERXSTRING(instore[0], source.data(), ULONG(source.size()));
        MAKERXSTRING(instore[1], nullptr, 0);
        SHORT rc = 0;
        RXSTRING result;
        MAKERXSTRING(result, nullptr, 0);
        APIRET r =
            RexxStart(0, nullptr, "TEST.CMD", instore, "CMD", RXCOMMAND, nullptr, &rc, &result);
        EXPECT_EQ(r == 0, c.ran) << "RexxStart returned " << LONG(r);
        if (c.ran) {
            EXPECT_EQ(std::string(result.strptr, result.strlength), c.result);
        }
        RexxFreeMemory(result.strptr);
        RexxFreeMemory(instore[1].strptr);
        EXPECT_FALSE(std::filesystem::exists("nudgelet-shell-ran")) << "a shell ran the command";
        std::filesystem::remove("nudgelet-shell-ran");
    }
}

// The MCI commands answer an error for what they cannot do, and the device stays usable.
TEST_F(Playback, MciCommandsReportWhatFails)
{
    routeOutputToFile();
    std::filesystem::path wave =
        writeWave(dir() / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 100);
    struct Step {
        std::string command;
        ULONG rc;
    };
    const Step steps[] = {
        {"play wave wait", MCIERR_INVALID_DEVICE_NAME},
        {"open waveaudio alias wave shareable wait", MCIERR_SUCCESS},
        {"open waveaudio alias wave wait", MCIERR_DUPLICATE_ALIAS},
        {"open cdaudio alias disc wait", MCIERR_INVALID_DEVICE_NAME},
        {"play wave wait", MCIERR_NO_ELEMENT_LOADED},
        {"load wave " + (dir() / "none.wav").string() + " wait", MCIERR_FILE_NOT_FOUND},
        {"load wave", MCIERR_MISSING_PARAMETER},
        {"play wave from 0 wait", MCIERR_UNRECOGNIZED_KEYWORD},
        {"record wave wait", MCIERR_UNRECOGNIZED_COMMAND},
        {"", MCIERR_UNRECOGNIZED_COMMAND},
        {"LOAD WAVE " + wave.string() + " WAIT", MCIERR_SUCCESS},
        {"play wave wait", MCIERR_SUCCESS},
        {"close wave wait", MCIERR_SUCCESS},
        {"close wave wait", MCIERR_INVALID_DEVICE_NAME},
    };
    for (const Step& s : steps)
        EXPECT_EQ(mciSendString(s.command.c_str(), nullptr, 0, NULLHANDLE, 0), s.rc) << s.command;
    EXPECT_EQ(playedBytes(), decodedBytes(wave, false));
}

}  // namespace
