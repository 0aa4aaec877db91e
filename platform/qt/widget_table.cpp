// The bottom of the Qt driver, which every other file of it may call and which calls none of
// them: the one driver, the widget of each window and back, and the native control classes'
// factories.
#include <QVariant>
#include <QWidget>

#include "platform/qt/driver_private.h"

namespace pmqt {

QtDriver* theDriver = nullptr;

namespace {

// The widget that holds the widgets of object windows (HWND_OBJECT's children), never shown:
// made with the driver, so null without one.
QWidget* objectHolder = nullptr;

}  // namespace

void makeObjectHolder()
{
    if (objectHolder)
        return;
    objectHolder = new QWidget;
    objectHolder->setAttribute(Qt::WA_DontShowOnScreen);
}

std::map<std::string, NativeFactory>& nativeFactories()
{
    static std::map<std::string, NativeFactory> f;
    return f;
}

void registerNativeClass(PCSZ className, NativeFactory factory)
{
    if (className)
        nativeFactories()[className] = std::move(factory);
}

QWidget* nativeWidget(HWND hwnd)
{
    if (hwnd == HWND_OBJECT)
        return objectHolder;
    Window* w = pmcore::findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return nullptr;
    WidgetRecord* r = recordOf(*w);
    return r ? r->widget : nullptr;
}

HWND windowOfWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property("pmHwnd");
        if (v.isValid())
            return HWND(v.toUInt());
    }
    return NULLHANDLE;
}

}  // namespace pmqt
