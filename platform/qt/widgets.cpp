// The Qt driver's windows: one QWidget per PM window, a PM-drawn widget showing the window's
// backing image or a registered native control, placed, shown, stacked and activated as the
// core asks.
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "platform/qt/attention.h"
#include "platform/qt/display_flush.h"
#include "platform/qt/driver_private.h"
#include "platform/qt/window_icon.h"

namespace pmqt {

PmWidget::PmWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

PmWidget::~PmWidget()
{
    forgetLayoutOf(this);
}

bool PmWidget::event(QEvent* e)
{
    // Its image, and that of every window inside it, is another window's now.
    if (e->type() == QEvent::ParentChange)
        forgetOwners();
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) {
        // The user acts on a window on the screen: a window manager that has not reported its
        // placement by now does not, and its next report is the user's move.
        if (auto* top = dynamic_cast<PmWidget*>(window()))
            top->endMapPlacement();
    }
    // Qt is about to paint the window's widgets into its store and show it: sized with the
    // window first, the store keeps the pixels the windows drew (Qt would make it anew).
    if (e->type() == QEvent::UpdateRequest && isWindow())
        ensureBacking();
    // Tab and Backtab are keys like any other for PM (the dialog manager moves the focus);
    // Qt's own focus chain must not take them first.
    if (e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QWidget::event(e);
}

void PmWidget::paintEvent(QPaintEvent* e)
{
    applyOpenPaintFills();
    PmWidget* top = owner();
    top->settleLayout();
    const QImage& image = top->backing;
    QPainter p(this);
    // Painted into Qt's store, which is the image itself, the windows' pixels are there
    // already: only those not yet written are given colour. (A grab paints elsewhere.)
    const QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const bool inPlace = top->storeBits_ && device && device->devType() == QInternal::Image &&
                         static_cast<const QImage*>(device)->constBits() == top->storeBits_;
    // Rectangle by rectangle, each the painter's whole clip: under a clip of several
    // rectangles (a window's paint around its opaque children) Qt's raster engine blends a
    // large image or fill span by span over a pool of threads, which then idle in the program
    // for half a minute; under one rectangle it copies the rows itself, on this thread
    // (LayerTest.ShowingALargeWindowStartsNoThread).
    for (const QRect& part : e->region()) {
        p.setClipRect(part);
        const QRect inImage = part.translated(offset_);
        const QRect shown = inImage.intersected(image.rect());
        if (!shown.isEmpty()) {
            top->fillUnwritten(shown, visible_, background);
            if (!inPlace)
                p.drawImage(shown.translated(-offset_), image, shown);
        }
        // A window larger than the desktop shows its background beyond the image.
        for (const QRect& beyond : QRegion(inImage).subtracted(shown))
            p.fillRect(beyond.translated(-offset_), QColor::fromRgb(background));
    }
}

void PmWidget::closeEvent(QCloseEvent* e)
{
    // The window manager's close (or the taskbar's) is the program's WM_CLOSE.
    e->ignore();
    pmcore::deliverCloseRequest(hwnd_);
}

void PmWidget::moveEvent(QMoveEvent* e)
{
    if (e->spontaneous()) {
        InHandler depth(this);
        externalGeometry();
    }
}

void PmWidget::resizeEvent(QResizeEvent* e)
{
    if (e->spontaneous()) {
        InHandler depth(this);
        externalGeometry();
    }
}

void PmWidget::askPlace(const QRect& place)
{
    if (place != askedPlace_)
        placedOnMap_ = QRect();
    askedPlace_ = place;
    setGeometry(place);
}

void PmWidget::showEvent(QShowEvent* e)
{
    // The layer's show, not the display's report of a window brought back.
    if (!e->spontaneous() && isWindow() && !offscreenPlatform()) {
        mapping_ = true;
        beginMapPlacement();
    }
    if (!e->spontaneous() && isWindow()) {
        appearing_ = true;
        QTimer::singleShot(std::chrono::milliseconds(AppearedWaitMs), this, [this] { appeared(); });
    }
    QWidget::showEvent(e);
}

void PmWidget::hideEvent(QHideEvent* e)
{
    if (!e->spontaneous()) {
        mapping_ = false;
        appearing_ = false;
        endMapPlacement();
    }
    QWidget::hideEvent(e);
}

void PmWidget::changeEvent(QEvent* e)
{
    // Qt's offscreen platform activates every window it shows, and there is no user or
    // window manager there to activate one: the layer alone decides, as SWP_SHOW must not.
    if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() &&
        !offscreenPlatform()) {
        endMapping();  // an active window is on the screen, whether X shows any of it or not
        InHandler depth(this);
        pmcore::deliverActivation(hwnd_, true);
    }
    QWidget::changeEvent(e);
}

void PmWidget::externalGeometry()
{
    Window* w = pmcore::findWindow(hwnd_);
    if (!w || !isWindow() || w->frame.minimized)
        return;
    if (awaitsMapPlacement())
        return;  // the window manager is still placing the window as it maps it
    if (geometry() == askedPlace_ || geometry() == placedOnMap_)
        return;  // X's or the window manager's answer to the layer's own placement
    RECTL r = fromQRect(geometry(), screenHeight());
    if (r.xLeft != w->rect.xLeft || r.yBottom != w->rect.yBottom || r.xRight != w->rect.xRight ||
        r.yTop != w->rect.yTop)
        pmcore::deliverExternalGeometry(hwnd_, r);
}

void QtDriver::createWidget(Window& w)
{
    auto* rec = new WidgetRecord;
    QWidget* parent = w.parent == HWND_DESKTOP ? nullptr : nativeWidget(w.parent);
    auto it = w.windowClass ? nativeFactories().find(w.windowClass->name) : nativeFactories().end();
    if (it != nativeFactories().end()) {
        rec->widget = it->second(w.hwnd, parent);
        filter_.watch(rec->widget);
    } else {
        Qt::WindowFlags flags = parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint;
        rec->drawn = new PmWidget(w.hwnd, parent, flags);
        rec->widget = rec->drawn;
    }
    rec->widget->setProperty("pmHwnd", QVariant::fromValue<uint>(w.hwnd));
    // Showing a window neither raises nor activates it (only SWP_ACTIVATE does): the window
    // manager must not give a newly mapped window the focus.
    rec->widget->setAttribute(Qt::WA_ShowWithoutActivating);
    rec->widget->hide();
    w.driverData = rec;
    if (!parent) {
        rec->widget->setWindowTitle(QString::fromStdString(w.text));
        watchFrameStates();
    }
    setGeometry(w);
}

void QtDriver::destroyWidget(Window& w)
{
    WidgetRecord* r = recordOf(w);
    pendingVisibility_.erase(w.hwnd);
    forgetAccessibleItems(w.hwnd);
    if (!r)
        return;
    // Child windows' widgets belong to Qt's parent: detach their records first.
    for (HWND c : w.children)
        if (Window* cw = pmcore::findWindow(c))
            destroyWidget(*cw);
    if (r->drawn && (paint_.widget == r->drawn || paint_.image == &r->drawn->backing))
        closePaint();
    if (r->widget) {
        QWidget* widget = r->widget;
        // What it covered of its top-level window shows the windows under it.
        layoutChangedAt(widget);
        widget->hide();
        widget->setProperty("pmHwnd", QVariant());
        // At once, unless a Qt handler of the widget (or of a child) is on the stack: a box
        // ended by WM_QUIT never returns to a loop that would delete it later.
        bool busy = std::any_of(busyWidgets.begin(), busyWidgets.end(),
                                [&](QWidget* b) { return b == widget || widget->isAncestorOf(b); });
        if (busy) {
            widget->deleteLater();
            widget->setParent(nullptr);
        } else {
            delete widget;
        }
    }
    delete r;
    w.driverData = nullptr;
}

void QtDriver::reparentWidget(Window& w)
{
    WidgetRecord* r = recordOf(w);
    if (!r)
        return;
    QWidget* parent = w.parent == HWND_DESKTOP ? nullptr : nativeWidget(w.parent);
    Qt::WindowFlags flags = parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint;
    // Its pixels go into another window's image: a paint open on the old one ends.
    if (paint_.image)
        closePaint();
    layoutChangedAt(r->widget);
    r->widget->setParent(parent, flags);
    forgetOwnersInside(r->widget);
    layoutChangedAt(r->widget);
    setGeometry(w);
    if (r->drawn)
        r->drawn->ensureBacking();  // a top-level window's image goes, a child's comes
    setVisible(w);
}

namespace {

// X keeps a window's place and size in 16 bits, and wraps or clamps what does not fit.
constexpr int XCoordinateMax = 32767;

// The place nearest to q that X holds as it is.
QRect nearestXPlace(const QRect& q)
{
    return QRect(std::clamp(q.x(), -XCoordinateMax, XCoordinateMax),
                 std::clamp(q.y(), -XCoordinateMax, XCoordinateMax),
                 std::clamp(q.width(), 0, XCoordinateMax),
                 std::clamp(q.height(), 0, XCoordinateMax));
}

}  // namespace

void QtDriver::placeWidget(Window& w)
{
    WidgetRecord* r = recordOf(w);
    if (!r)
        return;
    QRect place = nearestXPlace(toQRect(w.rect, containerHeight(w)));
    if (r->widget->isWindow()) {
        // Qt keeps a top-level window's pixels in a store as large as its widget: no more of a
        // window than the desktop holds can be seen at once.
        QSize desktop = QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->virtualGeometry().size()
                            : place.size();
        place.setSize(place.size().boundedTo(desktop));
    }
    if (r->drawn)
        r->drawn->askPlace(place);
    else
        r->widget->setGeometry(place);
}

namespace {

// A group box and a background frame draw only their outline (and a group box its caption):
// on the screen they are hollow, so the controls inside them show and take the pointer
// whatever their place in the z-order, as on PM.
void maskHollowStatic(Window& w, QWidget* widget)
{
    if (!w.windowClass || w.windowClass->name != WC_STATIC)
        return;
    ULONG kind = w.style & 0x1f;
    if (kind != SS_GROUPBOX && kind != SS_BKGNDFRAME)
        return;
    const int edge = 3;
    int top = edge;
    if (kind == SS_GROUPBOX && !w.text.empty())
        top = std::max(edge, QFontMetrics(toQFont(pmcore::windowFont(w.hwnd))).height());
    QRegion all(0, 0, int(w.cx()), int(w.cy()));
    QRect inside(edge, top, int(w.cx()) - 2 * edge, int(w.cy()) - top - edge);
    widget->setMask(inside.isValid() ? all.subtracted(QRegion(inside)) : all);
}

}  // namespace

void QtDriver::setGeometry(Window& w)
{
    WidgetRecord* r = recordOf(w);
    if (!r)
        return;
    if (r->drawn) {
        // A window resized while it paints: its painter goes with the old image.
        if (paint_.image == &r->drawn->backing)
            closePaint();
        r->drawn->resizeBacking(w.cx(), w.cy());
        maskHollowStatic(w, r->drawn);
    }
    layoutChangedAt(r->widget);
    placeWidget(w);
    // Children keep their PM places, so their display places move with the height.
    for (HWND c : w.children)
        if (Window* cw = pmcore::findWindow(c))
            placeWidget(*cw);
}

void QtDriver::setVisible(Window& w)
{
    WidgetRecord* r = recordOf(w);
    if (!r)
        return;
    if (r->widget->isWindow() && !offscreenPlatform()) {
        // A top-level window is mapped or withdrawn once the program's calls settle. An X
        // window withdrawn and mapped again at once (a frame hidden to be measured and
        // shown again) races the window manager, which is still taking the first map in
        // hand: openbox then drops the second map, or places the window anew.
        if (pendingVisibility_.empty())
            QTimer::singleShot(0, qApp, [this] { applyPendingVisibility(); });
        pendingVisibility_.insert(w.hwnd);
        return;
    }
    applyVisibility(w);
}

void QtDriver::applyVisibility(Window& w)
{
    WidgetRecord* r = recordOf(w);
    if (!r)
        return;
    bool show = w.visibleFlag() && w.parent != HWND_OBJECT;
    if (!r->widget->isWindow())
        layoutChangedAt(r->widget);
    if (!show) {
        r->widget->hide();
        return;
    }
    if (r->widget->isWindow() && w.frame.minimized) {
        if (!r->widget->isVisible() && r->drawn && r->drawn->isMinimized())
            r->widget->show();  // hidden while minimised: shown minimised again
        else if (r->drawn)
            r->drawn->askMinimized(true);
        else if (!r->widget->isVisible() || !r->widget->isMinimized())
            r->widget->showMinimized();
    } else if (!r->widget->isVisible()) {
        r->widget->show();
        announceAlert(w);
    }
}

// Brings the widgets of windows shown or hidden since the last call in line with their
// windows. Windows appear one at a time: the next waits until the display has shown the last
// one (a bounded wait), since everything the program does before it looks at the display's
// events again (making and painting the next window) delays the first picture of the last.
void QtDriver::applyPendingVisibility()
{
    awaitingExposure();  // ends the wait once the last window is on the screen
    std::vector<HWND> pending(pendingVisibility_.begin(), pendingVisibility_.end());
    for (HWND hwnd : pending) {
        if (appeared_ != NULLHANDLE && appearsWhenApplied(hwnd))
            continue;
        pendingVisibility_.erase(hwnd);
        if (applyPendingVisibilityOf(hwnd)) {
            // Shown windows do not take the activation by themselves: the one the program
            // activated while it was hidden (the To Do window at start-up) asks for it now.
            // (A window shown through its activation is activated by the caller.)
            if (WinQueryActiveWindow(HWND_DESKTOP) == hwnd)
                nativeWidget(hwnd)->activateWindow();
            appeared_ = hwnd;
            appearedAt_ = std::chrono::steady_clock::now();
            // The loop looks again when the display's events come; this, if none does.
            QTimer::singleShot(AppearanceWait, qApp, [this] { applyPendingVisibility(); });
        }
    }
}

bool QtDriver::awaitingExposure()
{
    if (appeared_ == NULLHANDLE)
        return false;
    QWidget* wd = nativeWidget(appeared_);
    QWindow* handle = wd ? wd->windowHandle() : nullptr;
    const bool shown = !handle || !wd->isVisible() || handle->isExposed();
    if (shown || std::chrono::steady_clock::now() - appearedAt_ >= AppearanceWait) {
        appeared_ = NULLHANDLE;
        return false;
    }
    return true;
}

// Whether bringing the window's widget in line shows a widget that is not on the screen.
bool QtDriver::appearsWhenApplied(HWND hwnd)
{
    Window* w = pmcore::findWindow(hwnd);
    WidgetRecord* r = w ? recordOf(*w) : nullptr;
    return r && r->widget && w->visibleFlag() && !w->frame.minimized && !r->widget->isVisible();
}

void QtDriver::applyPendingVisibility(HWND hwnd)
{
    if (pendingVisibility_.erase(hwnd))
        applyPendingVisibilityOf(hwnd);
}

bool QtDriver::applyPendingVisibilityOf(HWND hwnd)
{
    Window* w = pmcore::findWindow(hwnd);
    WidgetRecord* r = w ? recordOf(*w) : nullptr;
    if (!r || !r->widget)
        return false;
    const bool appears = appearsWhenApplied(hwnd);
    applyVisibility(*w);
    if (!appears)
        return false;
    // A window that appears is painted now, while the display and the window manager map it:
    // its first look on the screen, when the display asks for it, is its content, not an
    // empty window painted a moment later.
    flushDisplay();
    WinUpdateWindow(hwnd);
    return true;
}

void QtDriver::setEnabled(Window& w)
{
    WidgetRecord* r = recordOf(w);
    // PM-drawn windows stay enabled for Qt: the core drops their input itself.
    if (r && !r->drawn)
        r->widget->setEnabled(w.enabledFlag());
}

void QtDriver::restack(Window& parent)
{
    layoutChangedAt(nativeWidget(parent.hwnd));
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it)
        if (QWidget* c = nativeWidget(*it); c && (parent.hwnd != HWND_DESKTOP))
            c->raise();
}

void QtDriver::activate(Window& topLevel)
{
    applyPendingVisibility(topLevel.hwnd);
    // The core also calls this when the display has just activated the window itself; asking
    // again would answer each activation of another window with one of ours, and two windows
    // would take turns for ever.
    if (QWidget* wd = nativeWidget(topLevel.hwnd); wd && wd->isVisible())
        raiseAndActivate(wd, false);
}

void QtDriver::raise(Window& topLevel)
{
    applyPendingVisibility(topLevel.hwnd);
    if (QWidget* wd = nativeWidget(topLevel.hwnd); wd && wd->isVisible() && !offscreenPlatform())
        wd->raise();
}

void QtDriver::askActivation(Window& topLevel)
{
    applyPendingVisibility(topLevel.hwnd);
    if (QWidget* wd = nativeWidget(topLevel.hwnd); wd && wd->isVisible())
        raiseAndActivate(wd, true);
}

void QtDriver::setTitle(Window& topLevel)
{
    if (QWidget* wd = nativeWidget(topLevel.hwnd))
        wd->setWindowTitle(QString::fromStdString(topLevel.text));
}

void QtDriver::setFocus(Window& w)
{
    if (QWidget* wd = nativeWidget(w.hwnd))
        wd->setFocus(Qt::OtherFocusReason);
}

void QtDriver::setTaskbarEntry(Window& topLevel, bool shown)
{
    applyPendingVisibility(topLevel.hwnd);
    QWidget* wd = nativeWidget(topLevel.hwnd);
    if (!wd || !wd->isWindow())
        return;
    bool visible = wd->isVisible();
    Qt::WindowFlags flags = Qt::FramelessWindowHint | (shown ? Qt::Window : Qt::Tool);
    if (wd->windowFlags() != flags) {
        wd->setWindowFlags(flags);
        if (visible)
            wd->show();
    }
}

void QtDriver::setMinimized(Window& topLevel, bool minimized)
{
    applyPendingVisibility(topLevel.hwnd);
    QWidget* wd = nativeWidget(topLevel.hwnd);
    if (!wd || !wd->isWindow() || !wd->isVisible())
        return;
    if (auto* drawn = recordOf(topLevel)->drawn)
        drawn->askMinimized(minimized);
    else if (minimized)
        wd->showMinimized();
    else
        wd->showNormal();
}

void QtDriver::setIcon(Window& topLevel, const IconTemplate& icon)
{
    QWidget* wd = nativeWidget(topLevel.hwnd);
    if (!wd)
        return;
    if (auto* drawn = dynamic_cast<PmWidget*>(wd))
        drawn->giveIconOnceAppeared(icon);
    else
        giveIcon(wd, icon);
}

void QtDriver::setModalFront(Window& topLevel, bool systemModal)
{
    applyPendingVisibility(topLevel.hwnd);
    QWidget* wd = nativeWidget(topLevel.hwnd);
    if (!wd || !wd->isWindow())
        return;
    if (systemModal) {
        bool visible = wd->isVisible();
        wd->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // It takes the focus as it is mapped, where other windows are shown without.
        wd->setAttribute(Qt::WA_ShowWithoutActivating, false);
        if (visible)
            wd->show();
        demandAttention(wd);
    }
    if (!offscreenPlatform())
        wd->raise();
    wd->activateWindow();
}

}  // namespace pmqt
