// The X display connection: Qt's one connection, tried twice as it is made, watched while the
// program runs.
#include "platform/qt/display_connection.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>

#include <glib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <xcb/xcb.h>

#include "platform/core/input.h"

namespace pmqt {

inline constexpr const char* NoDisplayMessage =
    "nudgelet: cannot open the X display \"%s\" (set DISPLAY, or run it on a desktop)\n";
inline constexpr const char* DisplayLostMessage =
    "nudgelet: the connection to the X display broke; the calendar is saved and the program "
    "ends\n";

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt's choice of platform: QT_QPA_PLATFORM ("xcb", "offscreen", "wayland;xcb" ...: the first
// it can load), else xcb, or Wayland in a Wayland session. Only the xcb case is checked here.
bool qtWouldUseXcb()
{
    std::string platform = environment("QT_QPA_PLATFORM");
    if (platform.empty())
        return environment("WAYLAND_DISPLAY").empty() ||
               environment("XDG_SESSION_TYPE") != "wayland";
    return platform.compare(0, 3, "xcb") == 0;
}

// A glib source of the main context, above Qt's own: glib dispatches only the sources of the
// highest priority that are ready, so once the connection has an error this one is ready at
// every iteration and Qt's xcb source, which would exit, never runs again (whoever runs the
// loop: the layer's wait, a native dialog's).
struct ConnectionWatch {
    GSource source;
    xcb_connection_t* connection;
    bool lost;
};
ConnectionWatch* watch = nullptr;

gboolean connectionBroken(GSource* source, gint* timeout)
{
    if (timeout)
        *timeout = -1;
    auto* w = reinterpret_cast<ConnectionWatch*>(source);
    return w->lost || xcb_connection_has_error(w->connection) != 0;
}

gboolean connectionBrokenCheck(GSource* source)
{
    return connectionBroken(source, nullptr);
}

gboolean onConnectionBroken(GSource* source, GSourceFunc, gpointer)
{
    auto* w = reinterpret_cast<ConnectionWatch*>(source);
    if (!w->lost) {
        w->lost = true;
        std::fputs(DisplayLostMessage, stderr);
        pmcore::deliverQuitRequest();
    }
    return G_SOURCE_CONTINUE;
}

GSourceFuncs connectionWatchFuncs = {
    connectionBroken, connectionBrokenCheck, onConnectionBroken, nullptr, nullptr, nullptr};

}  // namespace

void watchDisplayConnection()
{
    if (watch || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Qt runs the main thread's glib loop on the default context; without glib (QT_NO_GLIB)
    // there is no way in before Qt's exit.
    if (!connection || !dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        return;
    GSource* source = g_source_new(&connectionWatchFuncs, sizeof(ConnectionWatch));
    watch = reinterpret_cast<ConnectionWatch*>(source);
    watch->connection = connection;
    watch->lost = false;
    g_source_set_priority(source, G_PRIORITY_HIGH);
    g_source_attach(source, g_main_context_default());
}

bool displayLost()
{
    return watch && watch->lost;
}

namespace {

// How long the second try waits for a display whose server is resetting.
constexpr std::chrono::milliseconds SecondTryAfter{250};

std::string displayName()
{
    // Qt's xcb platform connects to DISPLAY, the default display when it is unset.
    return environment("DISPLAY");
}

// While the connection is made: a server that closes it as it resets breaks the pipe the
// connection writes to, which is an error of that connection, not the end of the program.
// (Only then: the programs the program starts later inherit what it does with SIGPIPE.)
class PipeErrorsAsErrors {
public:
    PipeErrorsAsErrors()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &before_);
    }
    ~PipeErrorsAsErrors() { sigaction(SIGPIPE, &before_, nullptr); }
    PipeErrorsAsErrors(const PipeErrorsAsErrors&) = delete;
    PipeErrorsAsErrors& operator=(const PipeErrorsAsErrors&) = delete;

private:
    struct sigaction before_ {};
};

// Qt tries the platforms of QT_QPA_PLATFORM in turn, the next when one cannot start. On X the
// first is named twice while the application is made, so that a display that cannot be
// reached is tried once more (a server that resets after its last client has left takes no
// connection meanwhile) on Qt's one connection, with no connection of ours to check it first;
// the variable is as it was once the application stands, for the programs started later.
class SecondTryOnX {
public:
    SecondTryOnX()
    {
        if (!qtWouldUseXcb())
            return;
        const char* value = std::getenv("QT_QPA_PLATFORM");
        if (value)
            before_ = value;
        const std::string first =
            before_ ? before_->substr(0, before_->find(';')) : std::string("xcb");
        setenv("QT_QPA_PLATFORM", (first + ";" + before_.value_or(first)).c_str(), 1);
        set_ = true;
    }
    ~SecondTryOnX()
    {
        if (!set_)
            return;
        if (before_)
            setenv("QT_QPA_PLATFORM", before_->c_str(), 1);
        else
            unsetenv("QT_QPA_PLATFORM");
    }
    SecondTryOnX(const SecondTryOnX&) = delete;
    SecondTryOnX& operator=(const SecondTryOnX&) = delete;

private:
    std::optional<std::string> before_;
    bool set_ = false;
};

// While Qt makes its connection: its reports that it could not connect and could not load the
// platform then, which are followed by its next try or by the fatal message that would abort.
QtMessageHandler qtHandler = nullptr;
int failedConnections = 0;

void duringConnection(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("could not connect to display"))) {
        if (++failedConnections == 1)
            std::this_thread::sleep_for(SecondTryAfter);
        return;
    }
    if (failedConnections > 0 && message.contains(QLatin1String("Could not load the Qt platform")))
        return;  // the line below, or the next try, says it all
    if (failedConnections > 0 && type == QtFatalMsg) {
        std::fprintf(stderr, NoDisplayMessage, displayName().c_str());
        std::fflush(stderr);
        std::_Exit(1);  // nothing of the program's has been read or made yet
    }
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

void openApplication(int& argc, char** argv)
{
    failedConnections = 0;
    qtHandler = qInstallMessageHandler(&duringConnection);
    {
        PipeErrorsAsErrors pipeErrors;
        SecondTryOnX secondTry;
        new QApplication(argc, argv);
    }
    qInstallMessageHandler(qtHandler);
}

}  // namespace pmqt
