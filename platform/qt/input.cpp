// The Qt driver's input: Qt's mouse and key events turned into the core's input, the filter
// that gives a native control's input to the PM procedures first, and the pointer.
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/qt/display_flush.h"
#include "platform/qt/driver_private.h"
#include "platform/qt/keys.h"

namespace pmqt {

namespace {

// Numbers follow PM: the right button is 2 and the middle one 3. Zero marks a button PM has no
// number for, and deliverQtMouse drops its presses and releases.
int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 3;
    default:
        return 0;
    }
}

// Kept between key events: a press sets it to whether that key was Alt, and Alt's release reads
// it.
bool altAlone = false;

}  // namespace

int handlerDepth = 0;
std::vector<QWidget*> busyWidgets;

// Shared by presses, releases and moves. The result tells the event filter whether the native
// control may still see the event.
pmcore::InputResult deliverQtMouse(HWND hwnd, QWidget* widget, QMouseEvent* e)
{
    InHandler depth(widget);
    Window* w = pmcore::findWindow(hwnd);
    if (!w)
        return pmcore::InputResult::Dropped;
    QWidget* own = nativeWidget(hwnd);
    // An event on a child inside a native control carries the child's coordinates, while the PM
    // window is the whole control. With the child at (2, 3), a click at (10, 5) becomes (12, 8).
    QPoint local = own && widget != own ? widget->mapTo(own, e->position().toPoint())
                                        : e->position().toPoint();
    pmcore::MouseInput in;
    in.hwnd = hwnd;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // Qt's own double click: the core decides itself
        in.action = pmcore::MouseAction::Press;
        break;
    case QEvent::MouseButtonRelease:
        in.action = pmcore::MouseAction::Release;
        break;
    default:
        in.action = pmcore::MouseAction::Move;
        break;
    }
    // A move carries button 0 even while a button is held, so the zero check below must leave
    // moves out.
    in.button = in.action == pmcore::MouseAction::Move ? 0 : buttonOf(e->button());
    if (in.action != pmcore::MouseAction::Move && in.button == 0)
        return pmcore::InputResult::Dropped;
    // PM's y runs up from the bottom edge and Qt's down from the top, so each conversion needs a
    // height: the window's for the local point, the screen's for the desktop one.
    in.pos = fromQPoint(local, w->cy());
    in.desktopPos = fromQPoint(e->globalPosition().toPoint(), screenHeight());
    in.time = ULONG(e->timestamp());
    in.keyFlags = kcFromModifiers(e->modifiers());
    return pmcore::deliverMouse(in);
}

pmcore::InputResult deliverQtKey(HWND hwnd, QWidget* widget, QKeyEvent* e)
{
    InHandler depth(widget);
    pmcore::KeyInput in;
    in.hwnd = hwnd;
    in.release = e->type() == QEvent::KeyRelease;
    in.autoRepeat = e->isAutoRepeat();
    in.vkey = vkFromQtKey(e->key());
    in.keyFlags = kcFromModifiers(e->modifiers());
    in.scanCode = UCHAR(e->nativeScanCode() & 0xff);
    QString text = e->text();
    // Control characters are no text: Ctrl+C comes from Qt as 0x03, fails this test and is rebuilt
    // below from the key code as 'a' + 2, "c", or "C" with Shift. Enter (0x0d) and Delete (0x7f)
    // are left to their virtual key.
    if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7f)
        in.text = text.toStdString();
    else if ((in.keyFlags & (KC_CTRL | KC_ALT)) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        in.text =
            std::string(1, char(((in.keyFlags & KC_SHIFT) ? 'A' : 'a') + (e->key() - Qt::Key_A)));
    else if ((in.keyFlags & (KC_CTRL | KC_ALT)) && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
        in.text = std::string(1, char('0' + (e->key() - Qt::Key_0)));
    // Alt pressed and released with no other key between: the lone key that opens menus.
    if (!in.release)
        altAlone = e->key() == Qt::Key_Alt;
    else if (e->key() == Qt::Key_Alt && altAlone)
        in.keyFlags |= KC_LONEKEY;
    if (in.vkey == 0 && in.text.empty())
        return pmcore::InputResult::Dropped;
    return pmcore::deliverKey(in);
}

// Returning true keeps the event from the native control. That happens for every result but
// PassToNative, Dropped included.
bool NativeInputFilter::eventFilter(QObject* obj, QEvent* e)
{
    auto* widget = qobject_cast<QWidget*>(obj);
    if (!widget)
        return false;
    HWND hwnd = windowOfWidget(widget);
    if (!hwnd)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        pmcore::InputResult r = deliverQtMouse(hwnd, widget, me);
        // Remembered for the ContextMenu event, which comes separately. Releases are left out so
        // that the press's answer still stands if the menu is asked for after the release.
        if (me->button() == Qt::RightButton && e->type() != QEvent::MouseButtonRelease)
            lastButton2Taken_ = r != pmcore::InputResult::PassToNative;
        return r != pmcore::InputResult::PassToNative;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return deliverQtKey(hwnd, widget, static_cast<QKeyEvent*>(e)) !=
               pmcore::InputResult::PassToNative;
    case QEvent::ContextMenu:
        // No context menu for a button-2 press a PM procedure took.
        return static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Mouse &&
               lastButton2Taken_;
    // Controls may create inner widgets later; each must be watched too, or its input would bypass
    // the PM procedures.
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
            watch(child);
        return false;
    default:
        return false;
    }
}

void NativeInputFilter::watch(QWidget* w)
{
    // Installing the same filter again on a widget does not make it run twice, so watching a
    // subtree repeatedly is harmless.
    w->installEventFilter(this);
    for (QWidget* c : w->findChildren<QWidget*>())
        c->installEventFilter(this);
}

POINTL QtDriver::pointerPos()
{
    return fromQPoint(QCursor::pos(), screenHeight());
}

void QtDriver::setPointerPos(POINTL p)
{
    QCursor::setPos(toQPoint(p, screenHeight()));
}

void QtDriver::setPointer(pmcore::PointerShape shape)
{
    Qt::CursorShape c = Qt::ArrowCursor;
    switch (shape) {
    case pmcore::PointerShape::Arrow:
        c = Qt::ArrowCursor;
        break;
    case pmcore::PointerShape::Text:
        c = Qt::IBeamCursor;
        break;
    case pmcore::PointerShape::Wait:
        c = Qt::WaitCursor;
        break;
    case pmcore::PointerShape::Move:
        c = Qt::SizeAllCursor;
        break;
    case pmcore::PointerShape::SizeNWSE:
        c = Qt::SizeFDiagCursor;
        break;
    case pmcore::PointerShape::SizeNESW:
        c = Qt::SizeBDiagCursor;
        break;
    case pmcore::PointerShape::SizeWE:
        c = Qt::SizeHorCursor;
        break;
    case pmcore::PointerShape::SizeNS:
        c = Qt::SizeVerCursor;
        break;
    case pmcore::PointerShape::Illegal:
        c = Qt::ForbiddenCursor;
        break;
    }
    // The pointer is the program's, over all its windows, as PM's WinSetPointer; the arrow
    // leaves each widget its own (a native text field's I-beam).
    if (shape == pmcore::PointerShape::Arrow) {
        // Qt keeps override cursors on a stack, so one restore might merely uncover another; the
        // loop empties it.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Replacing the top entry keeps repeated pointer changes from growing the stack.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(c));
    else
        QGuiApplication::setOverrideCursor(QCursor(c));
    pmqt::flushDisplay();  // shown now, also when the thread blocks next (playing a sound)
}

}  // namespace pmqt
