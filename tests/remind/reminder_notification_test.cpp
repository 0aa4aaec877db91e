// The desktop notification beside each reminder, against a notification service of the tests
// (notification_service.py) on a private session bus: what it shows, its actions answering
// the reminder dialog, its withdrawal, and a desktop without a service or with a silent one.
#include "remind_fixture.h"

#include "remind/reminder_notification.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace remindtest {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::string ServiceScript = NUDGELET_TEST_DATA "/../remind/notification_service.py";

// A bus of the test's own, with no service of its own to start.
constexpr const char* BusConfig = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The recorded calls of one method, as JSON lines.
std::vector<std::string> calls(const std::string& record, const std::string& method)
{
    std::vector<std::string> found;
    for (const std::string& line : lines(record))
        if (line.find("\"method\": \"" + method + "\"") != std::string::npos)
            found.push_back(line);
    return found;
}

double field(const std::string& line, const std::string& name)
{
    const std::size_t at = line.find("\"" + name + "\": ");
    return at == std::string::npos ? -1 : std::stod(line.substr(at + name.size() + 4));
}

double monotonicNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the program's queue (and with it GLib's main context) until done() holds, for at most
// the time given in real time.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds within = 5s)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        pmtest::runUntilIdle();
        if (done())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

class NotificationTest : public RemindTest {
protected:
    void SetUp() override
    {
        RemindTest::SetUp();
        if (access("/usr/bin/dbus-daemon", X_OK) != 0 || access("/usr/bin/python3", X_OK) != 0 ||
            std::system("/usr/bin/python3 -c 'import gi' 2>/dev/null") != 0)
            GTEST_SKIP() << "dbus-daemon or python3-gi is not installed: no notification service";
        const apptest::fs::path busConfig = directory / "bus.conf";
        apptest::writeFile(busConfig, BusConfig);
        FILE* daemon = popen(("/usr/bin/dbus-daemon --config-file=" + busConfig.string() +
                              " --fork --print-address=1 --print-pid=1")
                                 .c_str(),
                             "r");
        char address[512] = {}, pid[32] = {};
        ASSERT_TRUE(std::fgets(address, sizeof address, daemon));
        ASSERT_TRUE(std::fgets(pid, sizeof pid, daemon));
        pclose(daemon);
        address[std::strcspn(address, "\n")] = '\0';
        busPid = std::atoi(pid);
        setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        setenv("XDG_CONFIG_HOME", (directory / "config").c_str(), 1);
        record = (directory / "calls").string();
    }
    void TearDown() override
    {
        RemindTest::TearDown();
        if (servicePid > 0) {
            kill(servicePid, SIGTERM);
            waitpid(servicePid, nullptr, 0);
        }
        if (busPid > 0)
            kill(busPid, SIGTERM);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        setenv("XDG_CONFIG_HOME", NUDGELET_TEST_CONFIG, 1);
    }

    void startService(bool silent = false)
    {
        servicePid = fork();
        if (servicePid == 0) {
            execl("/usr/bin/python3", "python3", ServiceScript.c_str(), record.c_str(),
                  silent ? "--silent" : nullptr, nullptr);
            _exit(127);
        }
        ASSERT_TRUE(pumpUntil([&] { return !calls(record, "ready").empty(); }, 20s))
            << "the notification service did not start";
    }

    // Asks the service to send ActionInvoked for notification id with key, as a click would.
    void invoke(int id, const std::string& key)
    {
        const std::string command = "gdbus call --session --dest org.freedesktop.Notifications "
                                    "--object-path /org/freedesktop/Notifications --method "
                                    "org.nudgelet.TestControl.Invoke " +
                                    std::to_string(id) + " " + key + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    pid_t busPid = 0, servicePid = 0;
    std::string record;
};

const EventSpec Dentist{"Dentist <at> ten & more", 2026, 6, 10, 10, 16};

// The notification of a dialog reminder, and each of its actions answering the dialog as its
// button does: the event done, or deferred by SnoozeTime; the dialog closes either way.
TEST_F(NotificationTest, DialogReminderIsNotifiedAndItsActionsAnswerTheDialog)
{
    startService();
    const struct {
        const char* key;
        bool completed;
        int lead;  // minutesBefore afterwards
    } cases[] = {{"0", true, 0}, {"1", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("action ") + c.key);
        const std::size_t before = calls(record, "Notify").size();
        EventSpec event = Dentist;
        event.minutesBefore = 20;  // reminded at 09:56
        startAt({event}, 9, 55, 42, {"SnoozeTime=9"});
        bool closedByAction = false;
        pmtest::onDialog(ReminderDialogId, [&](HWND) {
            ASSERT_TRUE(pumpUntil([&] { return calls(record, "Notify").size() > before; }));
            const std::string notify = calls(record, "Notify").back();
            EXPECT_THAT(notify, HasSubstr("\"app\": \"Nudgelet\""));
            EXPECT_THAT(notify, HasSubstr("\"summary\": \"Nudgelet Reminder\""));
            // The service reads markup: the name shows as written.
            EXPECT_THAT(notify, HasSubstr("\"body\": \"Dentist &lt;at&gt; ten &amp; more\\n"
                                          "June 10, 2026 at 10:16\""));
            EXPECT_THAT(notify, HasSubstr("\"icon\": \"nudgelet\""));
            EXPECT_THAT(notify,
                        HasSubstr("\"actions\": [\"0\", \"Mark As Done\", \"1\", \"Defer\"]"));
            EXPECT_THAT(notify, HasSubstr("\"urgency\": 2"));
            EXPECT_THAT(notify, HasSubstr("\"desktop-entry\": \"org.nudgelet.Nudgelet\""));
            invoke(int(field(notify, "id")), c.key);
            // The closing sequence has run once the flag is back.
            closedByAction = pumpUntil([&] { return viewState.clock.remindersSuppressed == 0; });
        });
        pmtest::advance(18000);
        EXPECT_TRUE(closedByAction) << "the action closed the dialog";
        const Event* e = findEvent(event.name);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->completed() != 0, c.completed);
        EXPECT_EQ(e->minutesBefore(), c.completed ? 20 : 11);
        EXPECT_EQ(viewState.clock.remindersSuppressed, 0);
        TearDown();
        SetUp();
        startService();
    }
}

// Answered in the dialog, the notification is withdrawn; a sound-only reminder is a plain,
// normal note without actions; Notifications=0 in the configuration file turns both off.
TEST_F(NotificationTest, WithdrawnWhenAnsweredPlainForSoundAndOffByConfiguration)
{
    startService();
    answerReminder(MarkDoneButton, [&](HWND) {
        ASSERT_TRUE(pumpUntil([&] { return !calls(record, "Notify").empty(); }));
    });
    startAt({Dentist}, 10, 15, 42);
    pmtest::advance(18000);
    ASSERT_TRUE(pumpUntil([&] { return !calls(record, "CloseNotification").empty(); }));
    EXPECT_EQ(field(calls(record, "CloseNotification")[0], "id"),
              field(calls(record, "Notify")[0], "id"));
    TearDown();
    SetUp();

    startService();
    EventSpec sound = Dentist;
    sound.kind = ReminderAudible;
    startAt({sound}, 10, 15, 42);
    pmtest::advance(18000);
    ASSERT_TRUE(pumpUntil([&] { return !calls(record, "Notify").empty(); }));
    const std::string notify = calls(record, "Notify")[0];
    EXPECT_THAT(notify, HasSubstr("\"actions\": []"));
    EXPECT_THAT(notify, HasSubstr("\"urgency\": 1"));
    TearDown();
    SetUp();

    startService();
    reminders.clear();
    apptest::fs::create_directories(directory / "config/nudgelet");
    apptest::writeFile(directory / "config/nudgelet/nudgelet.conf", "# mine\nNotifications = 0\n");
    answerReminder(MarkDoneButton, [&](HWND) { pumpUntil([] { return false; }, 300ms); });
    startAt({Dentist, sound}, 10, 15, 42);
    pmtest::advance(18000);
    pumpUntil([] { return false; }, 300ms);
    EXPECT_TRUE(calls(record, "Notify").empty());
    EXPECT_EQ(reminders.size(), 1u);
}

// Without a service on the bus, and with one that never answers, the reminder comes as
// without notifications: the dialog opens without waiting for the call, its buttons answer it,
// and nothing comes back to it later.
TEST_F(NotificationTest, NoServiceOrASilentOneChangesNothing)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "a silent service" : "no service");
        reminders.clear();
        if (silent)
            startService(true);
        double openedAt = 0;
        answerReminder(DeferButton, [&](HWND) {
            openedAt = monotonicNow();
            if (silent) {
                EXPECT_TRUE(pumpUntil([&] { return !calls(record, "GetCapabilities").empty(); }));
            }
        });
        startAt({Dentist}, 10, 15, 42, {"SnoozeTime=9"});
        const double tickAt = monotonicNow();
        pmtest::advance(18000);
        EXPECT_EQ(reminders, (std::vector<std::string>{Dentist.name + " at 10:16:00"}));
        EXPECT_EQ(findEvent(Dentist.name)->minute(), 25) << "deferred by its button";
        if (silent) {
            // The dialog was up before the call could have timed out.
            const double calledAt = field(calls(record, "GetCapabilities")[0], "time");
            EXPECT_LT(openedAt - tickAt, NotificationTimeoutMs / 1000.0);
            EXPECT_GT(calledAt, 0);
        }
        pumpUntil([] { return false; }, 600ms);  // past every timeout
        EXPECT_TRUE(calls(record, "Notify").empty());
        EXPECT_EQ(viewState.clock.remindersSuppressed, 0);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace remindtest
