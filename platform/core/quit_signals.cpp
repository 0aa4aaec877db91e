// The handler of the system's requests to end, and its pipe.
#include "platform/core/quit_signals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace pmcore {

namespace {

int quitPipe[2] = {-1, -1};
// The type a signal handler may portably store to; volatile makes each check read it afresh.
volatile sig_atomic_t quitArrived = 0;

void onQuitSignal(int)
{
    quitArrived = 1;
    char c = 'q';
    // write may be called from a signal handler. The pipe does not block, so a full one drops the
    // byte instead of stalling the program.
    ssize_t n = write(quitPipe[1], &c, 1);
    (void)n;
}

}  // namespace

int installQuitSignals()
{
    // A later call gets the same read end, so one pipe serves every caller.
    if (quitPipe[0] >= 0)
        return quitPipe[0];
    if (pipe(quitPipe) != 0) {
        quitPipe[0] = quitPipe[1] = -1;
        return -1;
    }
    for (int fd : quitPipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    return quitPipe[0];
}

bool quitSignalArrived()
{
    return quitArrived != 0;
}

void forgetQuitSignal()
{
    quitArrived = 0;
}

}  // namespace pmcore
