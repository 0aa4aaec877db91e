// SIGTERM, SIGINT and SIGHUP end the program as PM's system shutdown does: WM_QUIT is posted,
// so the program's own loop ends and its shutdown runs. The handler only writes a byte to a
// pipe; the event loop reads it.
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/input.h"
#include "platform/qt/native.h"

namespace {

int quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    char c = 'q';
    ssize_t n = write(quitPipe[1], &c, 1);
    (void)n;
}

}  // namespace

namespace pmqt {

void installQuitSignals()
{
    static bool installed = false;
    if (installed)
        return;
    if (pipe(quitPipe) != 0)
        return;
    installed = true;
    for (int fd : quitPipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buffer[16];
        while (read(quitPipe[0], buffer, sizeof buffer) > 0) {
        }
        pmcore::deliverQuitRequest();
    });
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace pmqt
