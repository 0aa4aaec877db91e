// A top-level window minimised or brought back by the window manager, a taskbar or a pager
// rather than by the program: the layer's record follows the X window's real state, through the
// same system command the window's own buttons give.
//
// The display reports every state change of a window late, the program's own ones included: a
// minimise and a maximise at once arrive as "minimised" after the maximise. Each window
// remembers the state the layer last asked for and takes no report for the window manager's
// until the display has reported that state (FramesTest.MinimiseMaximiseRestoreKeep...).
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include "platform/core/input.h"
#include "platform/qt/display_flush.h"
#include "platform/qt/driver_private.h"
#include "platform/qt/window_icon.h"

namespace pmqt {

namespace {

QWidget* topLevelWidgetOf(QObject* object)
{
    auto* window = qobject_cast<QWindow*>(object);
    if (!window)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

class FrameStateWatcher : public QObject {
public:
    FrameStateWatcher() : QObject(qApp) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The display's reports reach the QWindow as spontaneous events; Qt's own echo of a
        // QWidget::setWindowState reaches the widget and is no report.
        if (event->type() == QEvent::Expose) {
            auto* window = static_cast<QWindow*>(object);
            if (auto* widget = dynamic_cast<PmWidget*>(topLevelWidgetOf(object));
                widget && window->isExposed())
                widget->displayExposed();
            return false;
        }
        if (event->type() != QEvent::WindowStateChange || !event->spontaneous())
            return false;
        auto* widget = dynamic_cast<PmWidget*>(topLevelWidgetOf(object));
        if (!widget)
            return false;
        bool iconic = (static_cast<QWindow*>(object)->windowStates() & Qt::WindowMinimized) != 0;
        widget->displayReportedMinimized(iconic);
        return false;
    }
};

}  // namespace

void PmWidget::askMinimized(bool minimized)
{
    if (followingDisplay_)
        return;  // the display is there already
    if (isMinimized() == minimized)
        return;
    if (minimized && mapping_) {
        // The window manager is still mapping the window normally, and a minimise now races
        // the map: openbox then maps the window normally after all and reports so. The
        // minimise waits until the window is on the screen (endMapping).
        askedMinimized_ = true;
        stateSettled_ = false;
        return;
    }
    askedMinimized_ = minimized;
    stateSettled_ = false;
    if (minimized)
        showMinimized();
    else
        showNormal();
}

void PmWidget::displayReportedMinimized(bool minimized)
{
    if (mapping_) {
        // A state of the window manager's own on the way to the screen is no user's; a
        // window mapped minimised, as asked, is mapped.
        if (minimized != askedMinimized_)
            return;
        if (minimized)
            mapping_ = false;
    }
    if (!stateSettled_) {
        // A report of an older request of the layer's: only the one asked for last settles.
        stateSettled_ = minimized == askedMinimized_;
        return;
    }
    askedMinimized_ = minimized;
    Window* w = pmcore::findWindow(hwnd_);
    if (!w || !pmcore::isTopLevel(*w) || w->frame.minimized == minimized)
        return;
    InHandler inHandler(this);
    followingDisplay_ = true;
    pmcore::deliverExternalMinimize(hwnd_, minimized);
    followingDisplay_ = false;
}

void PmWidget::displayExposed()
{
    endMapping();
    appeared();
}

void PmWidget::appeared()
{
    if (!appearing_)
        return;
    appearing_ = false;
    // The display's expose is being handled: Qt paints the window from its backing and hands
    // the picture to the display once this returns. The message follows that picture.
    QTimer::singleShot(0, this, [this] {
        flushDisplay();
        WinPostMsg(hwnd_, WM_APPEARED, MPVOID, MPVOID);
        appearedOnce_ = true;
        if (iconToGive_) {
            giveIcon(this, *iconToGive_);
            iconToGive_.reset();
        }
    });
}

void PmWidget::giveIconOnceAppeared(const IconTemplate& icon)
{
    if (appearedOnce_)
        giveIcon(this, icon);
    else
        iconToGive_ = icon;
}

void PmWidget::endMapping()
{
    if (!mapping_)
        return;
    mapping_ = false;
    // A minimise asked while the window manager mapped the window waited for the map.
    Window* w = pmcore::findWindow(hwnd_);
    if (w && pmcore::isTopLevel(*w) && w->frame.minimized && !isMinimized())
        askMinimized(true);
}

void watchFrameStates()
{
    static QCoreApplication* watched = nullptr;
    if (!qApp || watched == qApp)
        return;
    watched = qApp;
    qApp->installEventFilter(new FrameStateWatcher);
}

}  // namespace pmqt
