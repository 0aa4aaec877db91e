// Starting on a display that goes away under the program: a server that resets (and here ends)
// when its last client has left, and displays that take only the first connection, refuse the
// first and take the next, or refuse every one. The program either runs on its one connection
// or says it cannot open the display and ends with status 1; it never aborts.
#include "app/app_fixture.h"
#include "platform/seam/xdisplay.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apptest {
namespace {

using namespace std::chrono_literals;

std::string socketOf(const std::string& display)
{
    return "/tmp/.X11-unix/X" + display.substr(1);
}

// An Xvfb of the test's own, without a window manager (which would be a client that keeps it
// from resetting), with these options added.
class OwnServer {
public:
    bool start(const std::vector<std::string>& options)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                             "-nolisten", "tcp",        "-ac"};
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        name_ = number.empty() ? "" : ":" + number;
        return !name_.empty();
    }
    ~OwnServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A display of its own that passes the connections pass() chooses (counted from 0) on to a
// real server and closes the others as soon as it has taken them.
class DisplayRelay {
public:
    bool start(const std::string& target, std::function<bool(int)> pass)
    {
        pass_ = std::move(pass);
        target_ = socketOf(target);
        for (int n = 200; n < 400 && listener_ < 0; ++n) {
            std::string name = ":" + std::to_string(n);
            if (fs::exists(socketOf(name)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = addressOf(socketOf(name));
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                listen(fd, 8) == 0) {
                listener_ = fd;
                name_ = name;
            } else {
                close(fd);
            }
        }
        if (listener_ < 0)
            return false;
        thread_ = std::thread([this] { relay(); });
        return true;
    }
    ~DisplayRelay()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0) {
            close(listener_);
            fs::remove(socketOf(name_));
        }
    }
    const std::string& name() const { return name_; }

private:
    static sockaddr_un addressOf(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        return address;
    }

    // Takes the connections; each one passed on is copied both ways by two threads of its
    // own, so that neither side waits for the other.
    void relay()
    {
        int accepted = 0;
        while (!stop_) {
            pollfd wait{listener_, POLLIN, 0};
            if (poll(&wait, 1, 50) <= 0)
                continue;
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            int server = -1;
            if (pass_(accepted++)) {
                server = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address = addressOf(target_);
                if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                    close(server);
                    server = -1;
                }
            }
            if (server < 0) {
                close(client);
                continue;
            }
            std::lock_guard<std::mutex> hold(lock_);
            sockets_.push_back(client);
            sockets_.push_back(server);
            copiers_.emplace_back(copy, client, server);
            copiers_.emplace_back(copy, server, client);
        }
        std::lock_guard<std::mutex> hold(lock_);
        for (int fd : sockets_)
            shutdown(fd, SHUT_RDWR);
        for (std::thread& t : copiers_)
            t.join();
        for (int fd : sockets_)
            close(fd);
    }

    // What comes from from goes on to to, until from closes; then to hears no more either.
    static void copy(int from, int to)
    {
        char buffer[65536];
        ssize_t n;
        while ((n = read(from, buffer, sizeof buffer)) > 0)
            for (ssize_t sent = 0; sent < n;) {
                ssize_t m = send(to, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
                if (m <= 0)
                    return;
                sent += m;
            }
        shutdown(to, SHUT_WR);
    }

    std::function<bool(int)> pass_;
    std::string target_;
    std::string name_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex lock_;
    std::vector<int> sockets_;
    std::vector<std::thread> copiers_;
};

// The program started in directory on display, its standard error into the file "stderr".
pid_t launchOn(const std::string& display, const fs::path& directory)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("WAYLAND_DISPLAY");
        int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        execl(NUDGELET_BINARY, NUDGELET_BINARY, "work.cal", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Its exit status (128 + the signal for one that ended it), or -1 when still running.
int statusWithin(pid_t pid, std::chrono::milliseconds within)
{
    auto until = std::chrono::steady_clock::now() + within;
    int status = 0;
    do {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

TEST(StartOnAGoingDisplay, RunsOrSaysItCannotOpenTheDisplay)
{
    if (!pmtest::XDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    // Through a relay, which passes the connections its rule takes (counted from 0) and
    // closes the others at once.
    const std::function<bool(int)> onlyTheFirst = [](int k) { return k == 0; };
    const std::function<bool(int)> allButTheFirst = [](int k) { return k > 0; };
    const std::function<bool(int)> none = [](int) { return false; };
    const struct {
        const char* name;
        const std::function<bool(int)>* relayed;  // nullptr: the server itself
        bool runs;                                // else: the one line of no display and status 1
    } cases[] = {
        {"a server that ends when its last client has left", nullptr, true},
        // The program opens no connection besides the one it runs on.
        {"a display that takes the first connection and refuses the next", &onlyTheFirst, true},
        {"a display that refuses the first connection and takes the next", &allButTheFirst, true},
        {"a display that refuses every connection", &none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnServer server;
        ASSERT_TRUE(server.start(
            !c.relayed ? std::vector<std::string>{"-terminate"}
                       // The relay passes bytes, not the file descriptors
                       // that shared memory images pass.
                       : std::vector<std::string>{"-noreset", "-extension", "MIT-SHM"}))
            << "Xvfb did not start";
        DisplayRelay relay;
        std::string display = server.name();
        if (c.relayed) {
            ASSERT_TRUE(relay.start(server.name(), *c.relayed));
            display = relay.name();
        }
        char pattern[] = "/tmp/nudgelet-going-display-XXXXXX";
        const fs::path directory = mkdtemp(pattern);
        writeFile(directory / "work.cal", calendarText({"NumReminders=0"}));

        pid_t pid = launchOn(display, directory);
        if (c.runs) {
            // BACKUP.CAL is written just before the calendar is read, after the display opened.
            EXPECT_TRUE([&] {
                for (int i = 0; i < 1000 && !fs::exists(directory / "BACKUP.CAL"); ++i)
                    std::this_thread::sleep_for(10ms);
                return fs::exists(directory / "BACKUP.CAL");
            }()) << readFile(directory / "stderr");
            EXPECT_EQ(statusWithin(pid, 1s), -1) << "still running";
            kill(pid, SIGTERM);
            EXPECT_EQ(statusWithin(pid, 20s), 0) << readFile(directory / "stderr");
        } else {
            EXPECT_EQ(statusWithin(pid, 20s), 1);
            EXPECT_EQ(readFile(directory / "stderr"),
                      "nudgelet: cannot open the X display \"" + display +
                          "\" (set DISPLAY, or run it on a desktop)\n");
            EXPECT_FALSE(fs::exists(directory / "BACKUP.CAL"));
        }
        if (statusWithin(pid, 0ms) == -1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(directory);
    }
}

}  // namespace
}  // namespace apptest
