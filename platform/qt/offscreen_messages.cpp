// Qt's messages with the driver's one filter: on the offscreen platform (the tests') every
// restacking of a native child window warns that the platform cannot raise it, which drowns
// the test output; the stacking itself is Qt's own and stays right.
#include <QString>
#include <QtGlobal>

#include "platform/qt/driver_private.h"

namespace pmqt {

namespace {

QtMessageHandler previousHandler = nullptr;

void dropOffscreenRaiseWarning(QtMsgType type, const QMessageLogContext& context,
                               const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support raise()"))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

}  // namespace

void quietOffscreenRaiseWarnings()
{
    static bool installed = false;
    if (installed || !offscreenPlatform())
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(&dropOffscreenRaiseWarning);
}

}  // namespace pmqt
