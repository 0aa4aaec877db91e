// The native side of the layer's menus: a pull-down or pop-up menu's window is an X pop-up
// (override-redirect), so the window manager neither decorates, places nor focuses it.
#include <QWidget>

#include "platform/qt/native.h"

// Called by the driver (QtDriver::makePopup) before the menu window is first shown.
void pmqt::preparePopupWindow(HWND menu)
{
    QWidget* w = nativeWidget(menu);
    if (!w || !w->isWindow())
        return;
    const Qt::WindowFlags popup = Qt::ToolTip | Qt::FramelessWindowHint |
                                  Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
    if (w->windowFlags() != popup) {
        QRect g = w->geometry();
        w->setWindowFlags(popup);  // hides the widget; the caller shows it
        w->setGeometry(g);
    }
}
