// The Qt driver's event loop, screen and bell, and the driver's registration with the core:
// the core names no driver, so this file registers the Qt one (see platform/CMakeLists.txt).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSessionManager>
#include <QTimer>

#include "platform/qt/driver_private.h"

namespace pmqt {

QtDriver* theDriver = nullptr;

QtDriver::QtDriver()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "nudgelet";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    quietOffscreenRaiseWarnings();
    QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                     [](QSessionManager&) { pmcore::deliverQuitRequest(); });
    objectHolder_ = new QWidget;
    objectHolder_->setAttribute(Qt::WA_DontShowOnScreen);
}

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
    if (timeoutMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        QTimer wakeTimer;
        wakeTimer.setSingleShot(true);
        if (timeoutMs > 0)
            wakeTimer.start(timeoutMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    // The program never runs Qt's own loop, which would delete destroyed windows' widgets.
    if (handlerDepth == 0)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtDriver::wake()
{
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        d->wakeUp();
}

void QtDriver::watchQuitSignals()
{
    installQuitSignals();
}

RECTL QtDriver::screenRect()
{
    QScreen* s = QGuiApplication::primaryScreen();
    QRect g = s ? s->virtualGeometry() : QRect(0, 0, 800, 600);
    return RECTL{0, 0, g.width(), g.height()};
}

void QtDriver::beep(ULONG, ULONG)
{
    QApplication::beep();
}

}  // namespace pmqt

namespace {

pmcore::Driver* makeQtDriver()
{
    if (!pmqt::theDriver)
        pmqt::theDriver = new pmqt::QtDriver;
    return pmqt::theDriver;
}

const bool registered = pmcore::registerDefaultDriver(&makeQtDriver);

}  // namespace

// Named by the link option of nudgelet_platform_qt (platform/CMakeLists.txt), so that every
// program linking the driver keeps this file and with it the registration above, though no
// code calls into it.
extern "C" const bool nudgelet_qt_driver = registered;

// Sanitizer builds of the program and of its tests: fontconfig keeps a cache, and on X the
// session bus connection keeps buffers, that Qt never frees; neither is our leak. (The
// program's own processes, started by tests, need this too.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus-1\n";
}
