// The requests of later starts, in the program's own process: a later start on the calendar
// file (from another thread) raises the windows; with a message box up, the box stays in
// front of the calendar window and keeps the activation.
#include "app_fixture.h"

#include "app/requests.h"
#include "platform/pm_instance.h"
#include "resources/resource_ids.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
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
    // A later start on the calendar file asks for raise; the program's loop runs meanwhile.
    ULONG laterStart(std::string* answer)
    {
        std::atomic<bool> done{false};
        ULONG result = ~0u;
        std::thread later([&] {
            HCLAIM claim = NULLHANDLE;
            char text[128] = "";
            result = InstClaimFile((directory / "DEFAULT.CAL").c_str(), NULLHANDLE, "raise",
                                   ClaimAnswerMs, &claim, text, sizeof text);
            *answer = text;
            done = true;
        });
        while (!done) {
            pmtest::runUntilIdle();
            std::this_thread::sleep_for(5ms);
        }
        later.join();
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

    fs::path runtime;
    std::optional<std::string> previousRuntime;
};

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
