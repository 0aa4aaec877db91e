// The activation of the program's Qt windows that have no PM window: the core hears of it, and
// the frame that was active draws its title bar inactive until one of ours is activated again.
#include "platform/qt/native_activation.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/core/input.h"
#include "platform/qt/driver_private.h"
#include "platform/qt/native.h"

namespace pmqt {

namespace {

// The top-level widget of a window of the program, or null for one of Qt's own (a pop-up).
QWidget* widgetOfWindow(QWindow* window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

void onFocusWindowChanged(QWindow* window)
{
    // Offscreen, every window shown is activated: the layer alone decides there (PmWidget).
    if (!window || offscreenPlatform())
        return;
    QWidget* widget = widgetOfWindow(window);
    if (!widget || windowOfWidget(widget) != NULLHANDLE || widget->windowType() == Qt::Popup)
        return;
    pmcore::deliverNativeActivation();
}

}  // namespace

void watchNativeActivation()
{
    static QPointer<QCoreApplication> watched;
    if (!qApp || watched == qApp)
        return;
    watched = qApp;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &onFocusWindowChanged);
}

}  // namespace pmqt
