// The top of the Qt driver: the driver object put together from its parts, which this file
// alone may call all of, and its registration with the core (the core names no driver, so this
// file registers the Qt one; see platform/CMakeLists.txt). The class's vtable, which names the
// methods of every part, is emitted here with its key function, the destructor.
#include <QApplication>
#include <QSessionManager>

#include "platform/core/window.h"
#include "platform/qt/display_connection.h"
#include "platform/qt/driver_private.h"
#include "platform/qt/native_activation.h"
#include "platform/qt/palette.h"

namespace pmqt {

QtDriver::QtDriver()
{
    if (!QApplication::instance()) {
        // Qt aborts when it cannot reach the X display; openApplication says so in the
        // program's words instead.
        static int argc = 1;
        static char name[] = "nudgelet";
        static char* argv[] = {name, nullptr};
        openApplication(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own widgets (the native controls, the file dialog, the palettes) speak in the
    // layer's font: the text the windows draw and the text of a control look alike, and a
    // control made before any font is set on it lays its text out in a font already loaded.
    QApplication::setFont(toQFont(pmcore::defaultFont()));
    quietOffscreenRaiseWarnings();
    QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                     [](QSessionManager&) { pmcore::deliverQuitRequest(); });
    watchNativeActivation();
    installAccessibility();
    watchDisplayConnection();
    makeObjectHolder();
}

QtDriver::~QtDriver() = default;

void QtDriver::makePopup(Window& topLevel)
{
    preparePopupWindow(topLevel.hwnd);
}

void QtDriver::watchQuitSignals()
{
    installQuitSignals();
}

// The native-widget controls' classes (each control's own file makes its class) and the
// palettes' system menu items, when the layer starts.
void QtDriver::registerNativeClasses()
{
    installPaletteMenuItems();
    // The class table is emptied when the layer stops, so look rather than remember.
    if (pmcore::findClass(WC_ENTRYFIELD))
        return;
    registerEntryField();
    registerMle();
    registerListBox();
    registerSpinButton();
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

// Sanitizer builds: the leak checker leaves alone the blocks of thread-local storage that glibc
// hands out for the modules opened while the program runs. Its guess at their layout takes
// some blocks for an older glibc's, depending only on where they happen to lie, and it then
// scans a range at a small bogus address and crashes as the program ends (every time, once the
// running program had synced with its To Do list in Qt's store). Nothing of the program's is
// held only from those blocks.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Sanitizer builds of the program and of its tests: fontconfig keeps a cache, and on X the
// session bus connection keeps buffers, that Qt never frees; neither is our leak. (The
// program's own processes, started by tests, need this too.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus-1\n";
}
