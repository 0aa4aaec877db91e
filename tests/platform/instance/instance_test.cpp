// The instance room: a document's key, the private folder of claims, requests handed to the
// holder's window and answered, and holders that are killed, never answer or are ending.
#include "platform/instance/claim_lock.h"
#include "platform/instance/line_protocol.h"
#include "platform/pm_instance.h"
#include "tests/platform/windows/fixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pltest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A fresh directory with its own run-time folder for the claims (XDG_RUNTIME_DIR).
struct ScratchFolders {
    ScratchFolders()
    {
        char pattern[] = "/tmp/nudgelet-instance-XXXXXX";
        root = mkdtemp(pattern);
        runtime = root / "run";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        previous = old ? old : "";
        hadPrevious = old != nullptr;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~ScratchFolders()
    {
        if (hadPrevious)
            setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root, runtime;
    std::string previous;
    bool hadPrevious = false;
};

struct Outcome {
    ULONG result = ~0u;
    std::string answer;
};

// A later start's claim on file, with request, from another thread.
Outcome claimFrom(const fs::path& file, const char* request, ULONG timeoutMs = 2000)
{
    HCLAIM claim = NULLHANDLE;
    char answer[256] = "";
    ULONG result =
        InstClaimFile(file.c_str(), NULLHANDLE, request, timeoutMs, &claim, answer, sizeof answer);
    return Outcome{result, answer};
}

// The holder's message loop runs until the later start's claim from another thread is done.
Outcome claimWhileTheLoopRuns(const fs::path& file, const char* request)
{
    std::atomic<bool> done{false};
    Outcome outcome;
    std::thread later([&] {
        outcome = claimFrom(file, request);
        done = true;
    });
    while (!done) {
        pmtest::runUntilIdle();
        std::this_thread::sleep_for(5ms);
    }
    later.join();
    return outcome;
}

// A holder in a child process, as a killed or ending program leaves it: the lock taken, and the
// socket listened on (but never served) when listening; ends by itself after lifetimeMs, else
// waits to be killed. Only system calls run in the child, on names made before the fork.
pid_t holdInChild(const fs::path& file, bool listening, int lifetimeMs = -1)
{
    std::string why;
    const pminst::ClaimPaths paths =
        pminst::claimPaths(*pminst::claimFolder(&why), pminst::documentKey(file));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", paths.socket.c_str());
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        int lock = open(paths.lock.c_str(), O_RDWR | O_CREAT, 0600);
        if (lock < 0 || flock(lock, LOCK_EX) != 0)
            _exit(1);
        if (listening) {
            int s = socket(AF_UNIX, SOCK_STREAM, 0);
            unlink(address.sun_path);
            if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                listen(s, 4) != 0)
                _exit(2);
        }
        char c = 'r';
        if (write(ready[1], &c, 1) != 1)
            _exit(3);
        if (lifetimeMs >= 0) {
            usleep(useconds_t(lifetimeMs) * 1000);
            unlink(paths.lock.c_str());
            _exit(0);
        }
        for (;;)
            pause();
    }
    close(ready[1]);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1) << "the holder in the child did not start";
    close(ready[0]);
    return pid;
}

class InstanceTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        calendar = folders.root / "work.cal";
        std::ofstream(calendar.string()) << "calendar\n";
    }
    void TearDown() override
    {
        if (claim != NULLHANDLE)
            InstReleaseClaim(claim);
        LayerTest::TearDown();
    }
    // This process claims the calendar for window; the claim's result.
    ULONG claimHere(HWND window)
    {
        char answer[256] = "";
        ULONG result =
            InstClaimFile(calendar.c_str(), window, "raise", 2000, &claim, answer, sizeof answer);
        EXPECT_STREQ(answer, "") << "the claim is held without its channel";
        return result;
    }

    ScratchFolders folders;
    fs::path calendar;
    HCLAIM claim = NULLHANDLE;
};

TEST(InstanceKeyTest, AFileByAnyOfItsNamesHasOneKeyAndAMissingFileItsFoldersResolvedOne)
{
    ScratchFolders folders;
    const fs::path& root = folders.root;
    fs::create_directory(root / "sub");
    std::ofstream((root / "work.cal").string()) << "calendar\n";
    fs::create_symlink(root / "work.cal", root / "sub" / "link.cal");
    fs::create_symlink(root / "sub", root / "sublink");
    const fs::path previous = fs::current_path();
    fs::current_path(root / "sub");

    const std::string existing = pminst::documentKey((root / "work.cal").string());
    for (const char* name :
         {"../work.cal", "link.cal", "./link.cal", "../sublink/link.cal", "../sub/../work.cal"})
        EXPECT_EQ(pminst::documentKey(name), existing) << name;
    const std::string missing = pminst::documentKey((root / "sub" / "new.cal").string());
    EXPECT_EQ(missing, (fs::canonical(root) / "sub" / "new.cal").string());
    for (const char* name : {"new.cal", "./new.cal", "../sublink/new.cal"})
        EXPECT_EQ(pminst::documentKey(name), missing) << name;
    EXPECT_NE(pminst::documentKey("other.cal"), missing);
    EXPECT_NE(pminst::documentKey("../new.cal"), missing);
    fs::current_path(previous);
}

// The claims' folder is made private; one that is not private, or is a link, is refused, and a
// claim there is none (the program runs unguarded and says why).
TEST(InstanceKeyTest, TheClaimsFolderIsPrivateOrRefused)
{
    ScratchFolders folders;
    const fs::path folder = folders.runtime / "nudgelet";
    std::string why;
    ASSERT_TRUE(pminst::claimFolder(&why)) << why;
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);

    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_FALSE(pminst::claimFolder(&why)) << "a folder the group can enter";
    fs::remove(folder);
    fs::create_directory(folders.root / "elsewhere");
    fs::permissions(folders.root / "elsewhere", fs::perms::owner_all);
    fs::create_directory_symlink(folders.root / "elsewhere", folder);
    EXPECT_FALSE(pminst::claimFolder(&why)) << "a link to a private folder";

    HCLAIM claim = NULLHANDLE;
    char answer[256] = "";
    EXPECT_EQ(InstClaimFile((folders.root / "work.cal").c_str(), NULLHANDLE, "raise", 2000, &claim,
                            answer, sizeof answer),
              CLAIM_UNGUARDED);
    EXPECT_EQ(claim, NULLHANDLE);
    EXPECT_NE(std::string(answer).find("nudgelet"), std::string::npos) << answer;

    // Without XDG_RUNTIME_DIR: a folder of this user's in /tmp.
    unsetenv("XDG_RUNTIME_DIR");
    std::optional<std::string> fallback = pminst::claimFolder(&why);
    ASSERT_TRUE(fallback) << why;
    EXPECT_EQ(*fallback, "/tmp/nudgelet-" + std::to_string(getuid()));
    EXPECT_EQ(fs::status(*fallback).permissions(), fs::perms::owner_all);
}

// Escaped on the line, any argument and answer arrive as written.
TEST(InstanceKeyTest, ArgumentsAndAnswersCrossTheLineAsWritten)
{
    const std::string awkward = "/home/me/a b\\c\nd.ics";
    std::optional<std::string> line = pminst::requestLine("import " + awkward);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->find('\n'), line->size() - 1) << "one line: " << *line;
    std::optional<pminst::Request> request =
        pminst::parseRequest(std::string_view(*line).substr(0, line->size() - 1));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->verb, "import");
    EXPECT_EQ(request->argument, awkward);

    for (const char* notARequest : {"", "Raise", "raise now\\x", "import\\ x", " raise"})
        EXPECT_FALSE(pminst::parseRequest(notARequest)) << '"' << notARequest << '"';
    EXPECT_FALSE(pminst::parseAnswer("maybe so"));
    std::string answer = pminst::answerLine(false, awkward);
    std::optional<pminst::Answer> parsed =
        pminst::parseAnswer(std::string_view(answer).substr(0, answer.size() - 1));
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->ok);
    EXPECT_EQ(parsed->text, awkward);
}

// A later start's request comes to the holder's window as WM_INSTANCEREQUEST; what the window
// answers goes back to that start, and a request the window leaves to default processing is
// answered as unknown. The later start names the file through a link.
TEST_F(InstanceTest, RequestsReachTheHoldersWindowAndTheAnswersComeBack)
{
    HWND window = makeTopLevel(0, 0, 100, 100);
    recorder().handlers[WM_INSTANCEREQUEST] = [window](HWND hwnd, MPARAM mp1, MPARAM mp2) {
        const HREQUEST request = LONGFROMMP(mp1);
        char verb[32] = "";
        InstQueryVerb(request, sizeof verb, verb);
        if (std::string(verb) == "sync")
            return WinDefWindowProc(hwnd, WM_INSTANCEREQUEST, mp1, mp2);
        std::string argument(size_t(InstQueryArgument(request, 0, nullptr)), '\0');
        InstQueryArgument(request, LONG(argument.size() + 1), argument.data());
        EXPECT_EQ(hwnd, window);
        InstReply(request, TRUE, (std::string(verb) + ":" + argument).c_str());
        EXPECT_FALSE(InstReply(request, TRUE, "twice")) << "a request is answered once";
        return MRVOID;
    };
    ASSERT_EQ(claimHere(window), CLAIM_HELD);
    const fs::path link = folders.root / "link.cal";
    fs::create_symlink(calendar, link);

    struct Case {
        const char* request;
        ULONG result;
        const char* answer;
    };
    for (const Case& c : {Case{"raise", CLAIM_ANSWERED, "raise:"},
                          Case{"import /a b\\c\nd.ics", CLAIM_ANSWERED, "import:/a b\\c\nd.ics"},
                          Case{"sync", CLAIM_REFUSED, "unknown request sync"},
                          Case{"Bad verb", CLAIM_UNGUARDED, "no file, handle or request"}}) {
        Outcome outcome = claimWhileTheLoopRuns(link, c.request);
        EXPECT_EQ(outcome.result, c.result) << c.request;
        EXPECT_EQ(outcome.answer, c.answer) << c.request;
    }
    EXPECT_EQ(InstQueryHolder(link.c_str()), ULONG(getpid()));
}

// A holder that takes connections but never answers them holds up a later start for the time
// given, no longer; once that holder is killed, its lock and its socket left behind are no
// claim: the next start takes the file and serves requests on a socket of its own.
TEST_F(InstanceTest, ANeverAnsweringHolderIsGivenUpAndAKilledOneLeavesNoClaim)
{
    const pid_t holder = holdInChild(calendar, true);
    ASSERT_GT(holder, 0);
    const auto asked = Clock::now();
    Outcome outcome = claimFrom(calendar, "raise", 2000);
    const auto waited = Clock::now() - asked;
    EXPECT_EQ(outcome.result, CLAIM_NOANSWER) << outcome.answer;
    EXPECT_GE(waited, 1900ms);
    EXPECT_LT(waited, 10s) << "the later start hung";

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    HWND window = makeTopLevel(0, 0, 100, 100);
    recorder().handlers[WM_INSTANCEREQUEST] = [](HWND, MPARAM mp1, MPARAM) {
        InstReply(LONGFROMMP(mp1), TRUE, "served");
        return MRVOID;
    };
    ASSERT_EQ(claimHere(window), CLAIM_HELD);
    outcome = claimWhileTheLoopRuns(calendar, "raise");
    EXPECT_EQ(outcome.result, CLAIM_ANSWERED);
    EXPECT_EQ(outcome.answer, "served");
}

// A holder that has stopped taking requests is ending: a later start waits for its claim and
// takes the file once it is given up, instead of reporting no answer.
TEST_F(InstanceTest, AStartWaitsForAnEndingHolderAndThenTakesTheFile)
{
    const pid_t holder = holdInChild(calendar, false, 400);
    ASSERT_GT(holder, 0);
    HWND window = makeTopLevel(0, 0, 100, 100);
    EXPECT_EQ(claimHere(window), CLAIM_HELD);
    waitpid(holder, nullptr, 0);
}

}  // namespace
}  // namespace pltest
