// The Qt driver's event loop, screen and bell.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include "platform/core/flip.h"
#include "platform/qt/display_connection.h"
#include "platform/qt/driver_private.h"

namespace pmqt {

void QtDriver::waitForEvents(int timeoutMs)
{
    // A paint that runs a loop (a message box from its window procedure) shows what it
    // has drawn so far.
    applyFills();
    if (paint_.image && !paint_.changed.isEmpty()) {
        paint_.widget->update(paint_.changed);
        paint_.changed = QRect();
    }
    applyPendingVisibility();
    // The windows that now show pixels another window had are invalidated before the queue
    // looks for paints.
    settleLayouts();
    if (timeoutMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        if (timeoutMs > 0)
            armWakeTimer(timeoutMs);
        if (displayLost()) {
            // Nothing will come from the display: the loop is ending through the WM_QUIT
            // posted for the loss, and a loop that waits nonetheless must not spin.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            usleep(useconds_t(timeoutMs < 0 || timeoutMs > 100 ? 100 : timeoutMs) * 1000);
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        if (timeoutMs > 0)
            armWakeTimer(0);
    }
    // The program never runs Qt's own loop, which would delete destroyed windows' widgets.
    if (handlerDepth == 0)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The wait for the next PM timer runs on a timer descriptor of CLOCK_BOOTTIME, the core's
// clock: Qt's own timers count CLOCK_MONOTONIC, which stands still while the machine is
// suspended, so a timer due during a suspend would come that much late. 0 disarms it.
void QtDriver::armWakeTimer(int timeoutMs)
{
    if (wakeTimerFd_ < 0) {
        wakeTimerFd_ = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (wakeTimerFd_ < 0)
            return;
        wakeNotifier_ = new QSocketNotifier(wakeTimerFd_, QSocketNotifier::Read);
        QObject::connect(wakeNotifier_, &QSocketNotifier::activated, [this] {
            uint64_t expirations = 0;
            ssize_t n = read(wakeTimerFd_, &expirations, sizeof expirations);
            (void)n;
        });
    }
    itimerspec due{};
    due.it_value.tv_sec = timeoutMs / 1000;
    due.it_value.tv_nsec = long(timeoutMs % 1000) * 1000000;
    timerfd_settime(wakeTimerFd_, 0, &due, nullptr);
}

void QtDriver::wake()
{
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        d->wakeUp();
}

void QtDriver::watchDescriptor(int fd, std::function<void()> onReadable)
{
    unwatchDescriptor(fd);
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [callback = std::move(onReadable)] { callback(); });
    watched_[fd] = notifier;
}

// The notifier may be the one whose callback runs now: it is switched off at once and
// deleted once the loop is back at the top (waitForEvents).
void QtDriver::unwatchDescriptor(int fd)
{
    auto it = watched_.find(fd);
    if (it == watched_.end())
        return;
    it->second->setEnabled(false);
    it->second->deleteLater();
    watched_.erase(it);
}

RECTL QtDriver::screenRect()
{
    QScreen* s = QGuiApplication::primaryScreen();
    QRect g = s ? s->virtualGeometry() : QRect(0, 0, 800, 600);
    return RECTL{0, 0, g.width(), g.height()};
}

// The screens as parts of the virtual desktop, flipped into its PM coordinates.
std::vector<RECTL> QtDriver::monitorRects()
{
    const RECTL desktop = screenRect();
    QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint origin = primary ? primary->virtualGeometry().topLeft() : QPoint();
    std::vector<RECTL> monitors;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry().translated(-origin);
        const pmcore::DisplayRect r = pmcore::flipRect(
            RECTL{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()}, desktop.yTop);
        monitors.push_back(RECTL{LONG(r.x), LONG(r.y), LONG(r.x + r.width), LONG(r.y + r.height)});
    }
    if (monitors.empty())
        monitors.push_back(desktop);
    return monitors;
}

void QtDriver::beep(ULONG, ULONG)
{
    QApplication::beep();
}

}  // namespace pmqt
