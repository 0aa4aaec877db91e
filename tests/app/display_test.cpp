// The built program on a real X display (Xvfb with openbox): both windows appear painted, and
// the Exit command given with the keyboard saves the calendar and ends the program; BACKUP.CAL
// then holds the calendar file as it was at start-up.
#include "app_fixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apptest {
namespace {

using namespace std::chrono_literals;

constexpr LONG ScreenWidth = 1280;
constexpr LONG ScreenHeight = 1024;

bool haveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

pid_t spawn(const std::vector<std::string>& command, const std::string& display,
            const fs::path& directory = fs::current_path())
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int waitExit(pid_t pid, std::chrono::milliseconds within)
{
    auto until = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

// A screenshot of the whole screen, three bytes a pixel, rows from the top.
struct Screenshot {
    std::string rgb;
    ULONG at(LONG x, LONG y) const
    {
        std::size_t i = (std::size_t(y) * ScreenWidth + x) * 3;
        return ULONG(std::uint8_t(rgb[i])) << 16 | ULONG(std::uint8_t(rgb[i + 1])) << 8 |
               std::uint8_t(rgb[i + 2]);
    }
    // The share of pixels of colour in the rectangle (desktop coordinates, y up).
    double share(ULONG colour, LONG x0, LONG y0, LONG x1, LONG y1) const
    {
        long hits = 0, total = 0;
        for (LONG y = y0; y < y1; y += 2)
            for (LONG x = x0; x < x1; x += 2, ++total)
                if (at(x, ScreenHeight - 1 - y) == colour)
                    ++hits;
        return total ? double(hits) / total : 0;
    }
};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "openbox", "xdotool", "import"})
            if (!haveProgram(program))
                GTEST_SKIP() << program << " is not installed";
        char pattern[] = "/tmp/nudgelet-display-XXXXXX";
        directory = mkdtemp(pattern);
        int number = 120 + getpid() % 100;
        while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
               fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            ++number;
        display = ":" + std::to_string(number);
        xvfb = spawn({"Xvfb", display, "-screen", "0",
                      std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24",
                      "-br", "-nolisten", "tcp"},
                     display, directory);
        for (int i = 0; i < 200 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(number)); ++i)
            std::this_thread::sleep_for(25ms);
        windowManager = spawn({"openbox"}, display, directory);
        std::this_thread::sleep_for(500ms);
    }
    void TearDown() override
    {
        for (pid_t pid : {program, windowManager, xvfb})
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitExit(pid, 3s);
            }
        if (!directory.empty() && !HasFailure())
            fs::remove_all(directory);
    }
    std::string x(const std::string& command)
    {
        return output("DISPLAY=" + display + " " + command + " 2>/dev/null");
    }
    Screenshot screenshot(const std::string& name)
    {
        fs::path png = directory / (name + ".png");
        x("import -window root " + png.string());
        fs::path raw = directory / (name + ".rgb");
        output("convert " + png.string() + " -depth 8 rgb:" + raw.string());
        return Screenshot{readFile(raw)};
    }

    fs::path directory;
    std::string display;
    pid_t xvfb = -1, windowManager = -1, program = -1;
};

TEST_F(DisplayTest, BothWindowsShowAndExitFromTheKeyboardSaves)
{
    // PM coordinates: y counts up from the bottom of the screen.
    std::string original = calendarText(
        {"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0", "NumReminders=2",
         eventLine(3, "Pay the rent"), eventLine(8, "Call the plumber")});
    writeFile(directory / "work.cal", original);
    program = spawn({NUDGELET_BINARY, "work.cal"}, display, directory);

    std::string calendar = x("timeout 20 xdotool search --sync --onlyvisible --name '^Nudgelet$'");
    ASSERT_FALSE(calendar.empty()) << "the calendar window did not appear";
    std::string toDo = x("timeout 20 xdotool search --sync --onlyvisible --name '^To Do List$'");
    ASSERT_FALSE(toDo.empty()) << "the To Do window did not appear";
    std::this_thread::sleep_for(1s);

    Screenshot shot = screenshot("started");
    ASSERT_EQ(shot.rgb.size(), std::size_t(ScreenWidth * ScreenHeight * 3));
    // The calendar's client is mostly its background, CLR_PALEGRAY; the To Do list's entry
    // field its background, CLR_YELLOW. The middle of each client is sampled.
    EXPECT_GT(shot.share(0xcccccc, 450, 250, 1150, 650), 0.3) << "calendar client";
    EXPECT_GT(shot.share(0xffff00, 40, 40, 320, 150), 0.6) << "To Do list";
    // The frame controls are drawn above the calendar's client.
    EXPECT_LT(shot.share(0xcccccc, 420, 790, 1180, 798), 0.9) << "calendar title bar";

    x("xdotool windowactivate --sync " + calendar);
    std::this_thread::sleep_for(300ms);
    x("xdotool key --clearmodifiers alt+f");
    std::this_thread::sleep_for(500ms);
    screenshot("file-menu");
    x("xdotool key --clearmodifiers e");

    int status = waitExit(program, 15s);
    if (status >= 0)
        program = -1;
    ASSERT_EQ(status, 0) << "the program did not end by Exit; screenshots in " << directory;
    std::string saved = readFile(directory / "work.cal");
    EXPECT_NE(saved, original) << "saved in full";
    EXPECT_NE(saved.find("CalWindow=400,200,800,600,0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Call the plumber"), std::string::npos);
    EXPECT_EQ(readFile(directory / "BACKUP.CAL"), original);
}

}  // namespace
}  // namespace apptest
