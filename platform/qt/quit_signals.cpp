// SIGTERM, SIGINT and SIGHUP end the program as PM's system shutdown does: WM_QUIT is posted,
// so the program's own loop ends and its shutdown runs. The core's handler only writes a byte
// to a pipe; the event loop reads it.
#include <QSocketNotifier>

#include <unistd.h>

#include "platform/core/input.h"
#include "platform/core/quit_signals.h"
#include "platform/qt/native.h"

namespace pmqt {

void installQuitSignals()
{
    static QSocketNotifier* notifier = nullptr;
    if (notifier)
        return;
    const int fd = pmcore::installQuitSignals();
    if (fd < 0)
        return;
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [fd] {
        char buffer[16];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        pmcore::deliverQuitRequest();
    });
}

}  // namespace pmqt
