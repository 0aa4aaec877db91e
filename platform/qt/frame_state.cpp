// A frame minimised or brought back by the window manager or the taskbar rather than through
// WinSetWindowPos: the layer's record of the frame's state follows, so that queries stay exact.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/core/startup.h"
#include "platform/core/window.h"
#include "platform/qt/native.h"

namespace {

class FrameStateWatcher : public QObject {
public:
    FrameStateWatcher() : QObject(qApp) {}


protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWindow())
            return false;
        pmcore::Window* w = pmcore::findWindow(pmqt::windowOfWidget(widget));
        if (!w || !pmcore::isTopLevel(*w))
            return false;
        bool iconic = widget->isMinimized();
        pmcore::FrameState& f = w->frame;
        if (iconic == f.minimized)
            return false;
        if (iconic) {
            if (!f.maximized) {
                f.restore = w->rect;
                f.hasRestore = true;
            }
            f.minimized = true;
            f.maximized = false;
            w->style = (w->style | WS_MINIMIZED) & ~WS_MAXIMIZED;
        } else {
            f.minimized = false;
            w->style &= ~WS_MINIMIZED;
        }
        return false;
    }
};

void watchFrameStates()
{
    static QCoreApplication* watched = nullptr;
    if (!qApp || watched == qApp)
        return;
    watched = qApp;
    qApp->installEventFilter(new FrameStateWatcher);
}

pmcore::StartupHook watchAtStart(&watchFrameStates);

}  // namespace
