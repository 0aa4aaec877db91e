// The requests of later starts, in the program's own process: a later start on the calendar
// file (from another thread) raises the windows; with a message box up, the box stays in
// front of the calendar window and keeps the activation.
#include "app_fixture.h"

#include "app/ical_commands.h"
#include "app/requests.h"
#include "model/event_table.h"
#include "platform/pm_instance.h"
#include "resources/resource_ids.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace apptest {
namespace {

using namespace std::chrono_literals;

class RequestsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The claims of this test, apart from any other's.
        runtime = directory / "run";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        previousRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        writeFile("DEFAULT.CAL", calendarText({"ToDoWindow=20,20,320,240,0",
                                               "CalWindow=400,200,600,500,1", "NumReminders=0"}));
        start();
    }
    void TearDown() override
    {
        AppTest::TearDown();
        if (previousRuntime)
            setenv("XDG_RUNTIME_DIR", previousRuntime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // Runs later on a thread of its own, as another process would, while the program's loop
    // runs here.
    static void besideTheLoop(const std::function<void()>& later)
    {
        std::atomic<bool> done{false};
        std::thread thread([&] {
            later();
            done = true;
        });
        while (!done) {
            pmtest::runUntilIdle();
            std::this_thread::sleep_for(5ms);
        }
        thread.join();
    }
    // A later start on the calendar file asks for raise.
    ULONG laterStart(std::string* answer)
    {
        ULONG result = ~0u;
        besideTheLoop([&] {
            HCLAIM claim = NULLHANDLE;
            char text[128] = "";
            result = InstClaimFile((directory / "DEFAULT.CAL").c_str(), NULLHANDLE, "raise",
                                   ClaimAnswerMs, &claim, text, sizeof text);
            *answer = text;
        });
        return result;
    }
    // The top-level window in front of all others of the program.
    static HWND frontWindow()
    {
        for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
            if (WinIsWindowVisible(w))
                return w;
        return NULLHANDLE;
    }

    // nudgelet --import FILE on the running program's calendar: its status.
    int laterImport(const std::string& file)
    {
        int status = -1;
        besideTheLoop([&] { status = importCalendar(file, (directory / "DEFAULT.CAL").string()); });
        return status;
    }

    fs::path runtime;
    std::optional<std::string> previousRuntime;
};

const std::string OneEvent =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:handed@test\r\n"
    "SUMMARY:Handed over\r\nDTSTART:20900105T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// The running program merges the file, shows it and saves it; the command writes nothing.
TEST_F(RequestsTest, ImportHandsTheFileToTheRunningProgram)
{
    writeFile("in.ics", OneEvent);
    testing::internal::CaptureStderr();
    EXPECT_EQ(laterImport((directory / "in.ics").string()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "nudgelet: imported 1 event (0 as their next date only), updated 0, skipped 0 "
              "without a date, 0 did not fit\n");
    ASSERT_EQ(eventCount(), 1u);
    EXPECT_EQ(*eventAt(0)->name(), "Handed over");
    EXPECT_EQ(eventAt(0)->uid(), "handed@test");
    EXPECT_NE(readFile(directory / "DEFAULT.CAL").find("NumReminders=1\nEvent="),
              std::string::npos);
    EXPECT_FALSE(fs::exists(directory / "BACKUP.CAL") &&
                 readFile(directory / "BACKUP.CAL").find("Handed over") != std::string::npos)
        << "the command made no backup of its own over the program's calendar";

    // Again: nothing is added.
    testing::internal::CaptureStderr();
    EXPECT_EQ(laterImport((directory / "in.ics").string()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("imported 0 events"), std::string::npos);
    EXPECT_EQ(eventCount(), 1u);
}

// With a box up (it holds positions in the table), the program refuses, and nothing changes.
TEST_F(RequestsTest, ImportWhileABoxIsUpIsRefused)
{
    writeFile("in.ics", OneEvent);
    int status = -1;
    std::string said;
    pmtest::onModal([&](const pmtest::ModalInfo& shown) {
        testing::internal::CaptureStderr();
        status = laterImport((directory / "in.ics").string());
        said = testing::internal::GetCapturedStderr();
        pmtest::clickControl(shown.hwnd, MBID_NO);
        return pmtest::ModalAnswer{};
    });
    command(CmdNew);
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("which did not import: a dialog is open in it"), std::string::npos) << said;
    EXPECT_EQ(eventCount(), 0u);
}

TEST_F(RequestsTest, RaiseRestoresTheCalendarWindowAndActivatesItInFront)
{
    const HWND calendar = viewState.handles.calendar.frame;
    SWP swp{};
    WinQueryWindowPos(calendar, &swp);
    ASSERT_TRUE(swp.fl & SWP_MINIMIZE) << "the calendar window starts minimised";
    std::string answer;
    EXPECT_EQ(laterStart(&answer), CLAIM_ANSWERED) << answer;
    WinQueryWindowPos(calendar, &swp);
    EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), calendar);
    EXPECT_EQ(frontWindow(), calendar);
    EXPECT_EQ(WinQueryWindow(calendar, QW_NEXT), viewState.handles.toDo.frame)
        << "the To Do window right behind it";
}

TEST_F(RequestsTest, RaiseWhileABoxIsUpKeepsTheBoxInFrontAndActive)
{
    HWND box = NULLHANDLE, activeAfter = NULLHANDLE, frontAfter = NULLHANDLE;
    ULONG result = ~0u;
    pmtest::onModal([&](const pmtest::ModalInfo& shown) {
        box = shown.hwnd;
        std::string answer;
        result = laterStart(&answer);
        activeAfter = WinQueryActiveWindow(HWND_DESKTOP);
        frontAfter = frontWindow();
        pmtest::clickControl(shown.hwnd, MBID_NO);
        return pmtest::ModalAnswer{};
    });
    command(CmdNew);
    ASSERT_NE(box, NULLHANDLE) << "no box after New";
    EXPECT_EQ(result, CLAIM_ANSWERED);
    EXPECT_EQ(activeAfter, box) << "the calendar window " << viewState.handles.calendar.frame;
    EXPECT_EQ(frontAfter, box);
}

}  // namespace
}  // namespace apptest
