// The Qt driver: one QWidget per PM window (a PM-drawn widget showing the window's backing
// image, or a registered native control), Qt's input turned into the core's input events, the
// event loop, fonts, the screen and the bell.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/driver.h"
#include "platform/core/flip.h"
#include "platform/core/input.h"
#include "platform/core/window.h"
#include "platform/qt/keys.h"
#include "platform/qt/native.h"

using pmcore::Window;

namespace pmqt {

namespace {

std::map<std::string, NativeFactory>& nativeFactories()
{
    static std::map<std::string, NativeFactory> f;
    return f;
}

LONG screenHeight()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry().height() : 600;
}

// The height the window's rectangle is flipped in: its parent's, or the screen's.
LONG containerHeight(const Window& w)
{
    if (w.parent == HWND_DESKTOP)
        return screenHeight();
    Window* p = pmcore::findWindow(w.parent);
    return p ? p->cy() : 0;
}

QRect toQRect(const RECTL& r, LONG height)
{
    pmcore::DisplayRect d = pmcore::flipRect(r, height);
    return QRect(d.x, d.y, d.width, d.height);
}

// The flip is its own inverse: a display rectangle flips back to PM the same way.
RECTL fromQRect(const QRect& q, LONG height)
{
    pmcore::DisplayRect d =
        pmcore::flipRect(RECTL{q.x(), q.y(), q.x() + q.width(), q.y() + q.height()}, height);
    return RECTL{d.x, d.y, d.x + d.width, d.y + d.height};
}

QPoint toQPoint(POINTL p, LONG height)
{
    POINTL f = pmcore::flipPoint(p, height);
    return QPoint(f.x, f.y);
}

POINTL fromQPoint(QPoint p, LONG height)
{
    // The flip is its own inverse.
    return pmcore::flipPoint(POINTL{p.x(), p.y()}, height);
}

QRegion toQRegion(const pmcore::Region& clip, LONG height)
{
    QRegion r;
    for (const RECTL& rc : clip.rects())
        r += toQRect(rc, height);
    return r;
}

QColor toQColor(ULONG rgb)
{
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

QFont toQFont(const pmcore::FontSpec& spec)
{
    QFont f;
    switch (spec.kind) {
    case pmcore::FontFamilyKind::Sans:
        f.setFamily("DejaVu Sans");
        f.setStyleHint(QFont::SansSerif);
        break;
    case pmcore::FontFamilyKind::Serif:
        f.setFamily("DejaVu Serif");
        f.setStyleHint(QFont::Serif);
        break;
    case pmcore::FontFamilyKind::Mono:
        f.setFamily("DejaVu Sans Mono");
        f.setStyleHint(QFont::Monospace);
        break;
    case pmcore::FontFamilyKind::Named:
        f.setFamily(QString::fromStdString(spec.face));
        break;
    }
    // Points at the 96 dots per inch of PM's displays, whatever the screen reports, so that a
    // layout measured in tests is the layout shown.
    f.setPixelSize(std::max(1, (spec.points * 96 + 36) / 72));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Qt's offscreen platform (the tests') cannot raise windows and activates every window it shows.
bool offscreenPlatform()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// Fills count pixels from line on with value, four at a time where the processor can (a
// window-wide fill is most of a paint's pixels).
void fillPixels(QRgb* line, qsizetype count, QRgb value)
{
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(value));
    for (; count >= 4; count -= 4, line += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line), four);
#endif
    for (; count > 0; --count)
        *line++ = value;
}

// A fill of an open paint kept to be written with the others (QtDriver::applyFills).
struct PendingFill {
    QRect rect;  // inside the image
    QRgb value;
};

// Sets the painter's clip to the window's region (a single rectangle as a rectangle, which Qt
// clips the same way without building a region).
void setClip(QPainter& p, const pmcore::Region& clip, LONG height)
{
    if (clip.rects().size() == 1)
        p.setClipRect(toQRect(clip.rects().front(), height));
    else
        p.setClipRegion(toQRegion(clip, height));
}

// A font as the program names it, loaded once: Qt's font in its four text styles, its metrics
// and the widths of the short texts measured in it. Looking a font up in Qt's font database
// and shaping a text cost more than most drawings, and the program draws the same few fonts
// and the same short texts (day numbers, weekday names) at every paint.
struct LoadedFont {
    explicit LoadedFont(const pmcore::FontSpec& s)
        : spec(s), metrics(toQFont(s))
    {
        for (int style = 0; style < 4; ++style) {
            styled[style] = toQFont(s);
            styled[style].setUnderline((style & 1) != 0);
            styled[style].setStrikeOut((style & 2) != 0);
        }
        pm.ascent = metrics.ascent();
        pm.descent = metrics.descent();
        pm.height = metrics.ascent() + metrics.descent();
        pm.averageWidth = metrics.averageCharWidth();
        pm.externalLeading = metrics.leading();
    }

    const QFont& font(bool underline, bool strikeout) const
    {
        return styled[(underline ? 1 : 0) | (strikeout ? 2 : 0)];
    }

    LONG width(const std::string& text)
    {
        if (text.size() > MaxCachedText)
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size())));
        auto it = widths.find(text);
        if (it != widths.end())
            return it->second;
        // Bounded: a program measuring ever new texts (word breaking a long note) starts over.
        if (widths.size() >= MaxCachedWidths)
            widths.clear();
        LONG w = metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size())));
        widths.emplace(text, w);
        return w;
    }

    static constexpr size_t MaxCachedText = 32;
    static constexpr size_t MaxCachedWidths = 1024;

    pmcore::FontSpec spec;
    QFontMetrics metrics;
    QFont styled[4];  // plain, underlined, struck out, both
    pmcore::FontMetrics pm;
    std::unordered_map<std::string, LONG> widths;
};

int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    default: return 0;
    }
}

// How deep PM code runs inside Qt's event handlers (a click that opens a dialog runs the
// dialog's loop inside the click's handler). Widgets are deleted only at depth 0, where no
// handler of theirs can be on the stack.
int handlerDepth = 0;
struct InHandler {
    InHandler() { ++handlerDepth; }
    ~InHandler() { --handlerDepth; }
};

// Turns a Qt mouse event on widget (the PM window's widget or one of its children) into the
// core's input.
pmcore::InputResult deliverQtMouse(HWND hwnd, QWidget* widget, QMouseEvent* e)
{
    InHandler depth;
    Window* w = pmcore::findWindow(hwnd);
    if (!w)
        return pmcore::InputResult::Dropped;
    QWidget* own = nativeWidget(hwnd);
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
    in.button = in.action == pmcore::MouseAction::Move ? 0 : buttonOf(e->button());
    if (in.action != pmcore::MouseAction::Move && in.button == 0)
        return pmcore::InputResult::Dropped;
    in.pos = fromQPoint(local, w->cy());
    in.desktopPos = fromQPoint(e->globalPosition().toPoint(), screenHeight());
    in.time = ULONG(e->timestamp());
    in.keyFlags = kcFromModifiers(e->modifiers());
    return pmcore::deliverMouse(in);
}

bool altAlone = false;

pmcore::InputResult deliverQtKey(HWND hwnd, QKeyEvent* e)
{
    InHandler depth;
    pmcore::KeyInput in;
    in.hwnd = hwnd;
    in.release = e->type() == QEvent::KeyRelease;
    in.autoRepeat = e->isAutoRepeat();
    in.vkey = vkFromQtKey(e->key());
    in.keyFlags = kcFromModifiers(e->modifiers());
    in.scanCode = UCHAR(e->nativeScanCode() & 0xff);
    QString text = e->text();
    if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7f)
        in.text = text.toStdString();
    else if ((in.keyFlags & (KC_CTRL | KC_ALT)) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        in.text = std::string(1, char(((in.keyFlags & KC_SHIFT) ? 'A' : 'a') + (e->key() - Qt::Key_A)));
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

void applyOpenPaintFills();

// The widget of a PM-drawn window: it shows the backing image and hands input to the core.
class PmWidget : public QWidget {
public:
    PmWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), hwnd_(hwnd)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

    QImage backing;

    void resizeBacking(int width, int height)
    {
        if (backing.width() == width && backing.height() == height)
            return;
        QImage next(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
        next.fill(Qt::white);
        if (!backing.isNull() && width > 0 && height > 0) {
            // The pixels keep their PM coordinates: the old image stays at the bottom left.
            QPainter p(&next);
            p.drawImage(0, height - backing.height(), backing);
        }
        backing = std::move(next);
    }

protected:
    bool event(QEvent* e) override
    {
        // Tab and Backtab are keys like any other for PM (the dialog manager moves the focus);
        // Qt's own focus chain must not take them first.
        if (e->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(e));
            return true;
        }
        return QWidget::event(e);
    }
    bool focusNextPrevChild(bool) override { return false; }
    void paintEvent(QPaintEvent* e) override
    {
        applyOpenPaintFills();
        QPainter p(this);
        p.drawImage(e->rect(), backing, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override { deliverQtMouse(hwnd_, this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { deliverQtMouse(hwnd_, this, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { deliverQtMouse(hwnd_, this, e); }
    void mouseMoveEvent(QMouseEvent* e) override { deliverQtMouse(hwnd_, this, e); }
    void keyPressEvent(QKeyEvent* e) override { deliverQtKey(NULLHANDLE, e); }
    void keyReleaseEvent(QKeyEvent* e) override { deliverQtKey(NULLHANDLE, e); }
    void closeEvent(QCloseEvent* e) override
    {
        // The window manager's close (or the taskbar's) is the program's WM_CLOSE.
        e->ignore();
        pmcore::deliverCloseRequest(hwnd_);
    }
    void moveEvent(QMoveEvent* e) override
    {
        if (e->spontaneous())
            externalGeometry();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        if (e->spontaneous())
            externalGeometry();
    }
    void changeEvent(QEvent* e) override
    {
        // Qt's offscreen platform activates every window it shows, and there is no user or
        // window manager there to activate one: the layer alone decides, as SWP_SHOW must not.
        if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() &&
            !offscreenPlatform())
            pmcore::deliverActivation(hwnd_, true);
        QWidget::changeEvent(e);
    }

private:
    void externalGeometry()
    {
        Window* w = pmcore::findWindow(hwnd_);
        if (!w || !isWindow() || w->frame.minimized)
            return;
        RECTL r = fromQRect(geometry(), screenHeight());
        if (r.xLeft != w->rect.xLeft || r.yBottom != w->rect.yBottom ||
            r.xRight != w->rect.xRight || r.yTop != w->rect.yTop)
            pmcore::deliverExternalGeometry(hwnd_, r);
    }

    HWND hwnd_;
};

// Input of a native control: first to the PM procedure chain, to Qt only when the control's
// own procedure passes it on.
class NativeInputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override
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
            if (me->button() == Qt::RightButton && e->type() != QEvent::MouseButtonRelease)
                lastButton2Taken_ = r != pmcore::InputResult::PassToNative;
            return r != pmcore::InputResult::PassToNative;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return deliverQtKey(hwnd, static_cast<QKeyEvent*>(e)) !=
                   pmcore::InputResult::PassToNative;
        case QEvent::ContextMenu:
            // No context menu for a button-2 press a PM procedure took.
            return static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Mouse &&
                   lastButton2Taken_;
        case QEvent::ChildAdded:
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                watch(child);
            return false;
        default:
            return false;
        }
    }

    void watch(QWidget* w)
    {
        w->installEventFilter(this);
        for (QWidget* c : w->findChildren<QWidget*>())
            c->installEventFilter(this);
    }

private:
    bool lastButton2Taken_ = false;
};

struct WidgetRecord {
    QWidget* widget = nullptr;
    PmWidget* drawn = nullptr;  // null for a native control
};

WidgetRecord* recordOf(const Window& w)
{
    return static_cast<WidgetRecord*>(w.driverData);
}

class QtDriver : public pmcore::Driver {
public:
    QtDriver()
    {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "nudgelet";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        QApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                         [](QSessionManager&) { pmcore::deliverQuitRequest(); });
        objectHolder_ = new QWidget;
        objectHolder_->setAttribute(Qt::WA_DontShowOnScreen);
    }

    QWidget* widgetOf(HWND hwnd)
    {
        if (hwnd == HWND_OBJECT)
            return objectHolder_;
        Window* w = pmcore::findWindow(hwnd);
        if (!w || hwnd == HWND_DESKTOP)
            return nullptr;
        WidgetRecord* r = recordOf(*w);
        return r ? r->widget : nullptr;
    }

    void createWidget(Window& w) override
    {
        auto* rec = new WidgetRecord;
        QWidget* parent = w.parent == HWND_DESKTOP ? nullptr : widgetOf(w.parent);
        auto it = w.windowClass ? nativeFactories().find(w.windowClass->name)
                                : nativeFactories().end();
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
        if (!parent)
            rec->widget->setWindowTitle(QString::fromStdString(w.text));
        setGeometry(w);
    }

    void destroyWidget(Window& w) override
    {
        WidgetRecord* r = recordOf(w);
        pendingVisibility_.erase(w.hwnd);
        if (!r)
            return;
        // Child windows' widgets belong to Qt's parent: detach their records first.
        for (HWND c : w.children)
            if (Window* cw = pmcore::findWindow(c))
                destroyWidget(*cw);
        if (r->drawn && paint_.image == &r->drawn->backing)
            closePaint();
        if (r->widget) {
            r->widget->hide();
            r->widget->setProperty("pmHwnd", QVariant());
            r->widget->deleteLater();
            r->widget->setParent(nullptr);
        }
        delete r;
        w.driverData = nullptr;
    }

    void reparentWidget(Window& w) override
    {
        WidgetRecord* r = recordOf(w);
        if (!r)
            return;
        QWidget* parent = w.parent == HWND_DESKTOP ? nullptr : widgetOf(w.parent);
        Qt::WindowFlags flags = parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint;
        r->widget->setParent(parent, flags);
        setGeometry(w);
        setVisible(w);
    }

    void placeWidget(Window& w)
    {
        WidgetRecord* r = recordOf(w);
        if (!r)
            return;
        r->widget->setGeometry(toQRect(w.rect, containerHeight(w)));
    }

    // A group box and a background frame draw only their outline (and a group box its
    // caption): on the screen they are hollow, so the controls inside them show and take the
    // pointer whatever their place in the z-order, as on PM.
    static void maskHollowStatic(Window& w, QWidget* widget)
    {
        if (!w.windowClass || w.windowClass->name != WC_STATIC)
            return;
        ULONG kind = w.style & 0x1f;
        if (kind != SS_GROUPBOX && kind != SS_BKGNDFRAME)
            return;
        const int edge = 3;
        int top = edge;
        if (kind == SS_GROUPBOX && !w.text.empty())
            top = std::max(edge, int(QFontMetrics(toQFont(pmcore::windowFont(w.hwnd))).height()));
        QRegion all(0, 0, int(w.cx()), int(w.cy()));
        QRect inside(edge, top, int(w.cx()) - 2 * edge, int(w.cy()) - top - edge);
        widget->setMask(inside.isValid() ? all.subtracted(QRegion(inside)) : all);
    }

    void setGeometry(Window& w) override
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
        placeWidget(w);
        // Children keep their PM places, so their display places move with the height.
        for (HWND c : w.children)
            if (Window* cw = pmcore::findWindow(c))
                placeWidget(*cw);
    }

    void setVisible(Window& w) override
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

    void applyVisibility(Window& w)
    {
        WidgetRecord* r = recordOf(w);
        if (!r)
            return;
        bool show = w.visibleFlag() && w.parent != HWND_OBJECT;
        if (!show) {
            r->widget->hide();
            return;
        }
        if (r->widget->isWindow() && w.frame.minimized) {
            if (!r->widget->isVisible() || !r->widget->isMinimized())
                r->widget->showMinimized();
        } else if (!r->widget->isVisible()) {
            r->widget->show();
        }
    }

    // Brings the widgets of windows shown or hidden since the last call in line with their
    // windows.
    void applyPendingVisibility()
    {
        std::set<HWND> pending;
        pending.swap(pendingVisibility_);
        for (HWND hwnd : pending)
            if (Window* w = pmcore::findWindow(hwnd))
                applyVisibility(*w);
    }

    void applyPendingVisibility(HWND hwnd)
    {
        if (pendingVisibility_.erase(hwnd))
            if (Window* w = pmcore::findWindow(hwnd))
                applyVisibility(*w);
    }

    void setEnabled(Window& w) override
    {
        WidgetRecord* r = recordOf(w);
        // PM-drawn windows stay enabled for Qt: the core drops their input itself.
        if (r && !r->drawn)
            r->widget->setEnabled(w.enabledFlag());
    }

    void restack(Window& parent) override
    {
        for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it)
            if (QWidget* c = widgetOf(*it); c && (parent.hwnd != HWND_DESKTOP))
                c->raise();
    }

    void activate(Window& topLevel) override
    {
        applyPendingVisibility(topLevel.hwnd);
        if (QWidget* wd = widgetOf(topLevel.hwnd); wd && wd->isVisible()) {
            if (!offscreenPlatform())
                wd->raise();
            // The core also calls this when the display has just activated the window itself;
            // asking again would answer each activation of another window with one of ours,
            // and two windows would take turns for ever.
            if (!wd->isActiveWindow())
                wd->activateWindow();
        }
    }

    void setTitle(Window& topLevel) override
    {
        if (QWidget* wd = widgetOf(topLevel.hwnd))
            wd->setWindowTitle(QString::fromStdString(topLevel.text));
    }

    void setFocus(Window& w) override
    {
        if (QWidget* wd = widgetOf(w.hwnd))
            wd->setFocus(Qt::OtherFocusReason);
    }

    void setTaskbarEntry(Window& topLevel, bool shown) override
    {
        applyPendingVisibility(topLevel.hwnd);
        QWidget* wd = widgetOf(topLevel.hwnd);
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

    void setMinimized(Window& topLevel, bool minimized) override
    {
        applyPendingVisibility(topLevel.hwnd);
        QWidget* wd = widgetOf(topLevel.hwnd);
        if (!wd || !wd->isWindow() || !wd->isVisible())
            return;
        if (minimized)
            wd->showMinimized();
        else
            wd->showNormal();
    }

    void setIcon(Window& topLevel, LONG width, LONG height,
                 const std::vector<ULONG>& argb) override
    {
        QWidget* wd = widgetOf(topLevel.hwnd);
        if (!wd || width <= 0 || height <= 0 || argb.size() < size_t(width) * size_t(height))
            return;
        QImage img(int(width), int(height), QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, y, argb[size_t(y) * size_t(width) + size_t(x)]);
        wd->setWindowIcon(QIcon(QPixmap::fromImage(img)));
    }

    void setModalFront(Window& topLevel, bool systemModal) override
    {
        applyPendingVisibility(topLevel.hwnd);
        QWidget* wd = widgetOf(topLevel.hwnd);
        if (!wd || !wd->isWindow())
            return;
        if (systemModal) {
            bool visible = wd->isVisible();
            wd->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            if (visible)
                wd->show();
        }
        if (!offscreenPlatform())
            wd->raise();
        wd->activateWindow();
    }

    // ---- Drawing ----

    QImage* image(Window& w)
    {
        WidgetRecord* r = recordOf(w);
        if (!r || !r->drawn || r->drawn->backing.isNull())
            return nullptr;
        return &r->drawn->backing;
    }

    void fillRect(Window& w, const pmcore::Region& clip, const RECTL& rc, ULONG rgb) override
    {
        QImage* img = image(w);
        if (!img)
            return;
        if (img->format() == QImage::Format_RGB32) {
            // An opaque fill is the colour's pixels: write them straight into the backing,
            // clip rectangle by clip rectangle, without the cost of a painter and its clip
            // (lines and box edges are most of the program's drawings).
            const QRgb value = 0xff000000u | rgb;
            uchar* bits = img->bits();
            const qsizetype stride = img->bytesPerLine();
            for (const RECTL& c : clip.rects()) {
                RECTL part = pmcore::intersectRect(c, rc);
                if (pmcore::isEmptyRect(part))
                    continue;
                QRect q = toQRect(part, w.cy()).intersected(img->rect());
                if (q.isEmpty())
                    continue;
                if (paint_.image == img) {
                    paint_.fills.push_back(PendingFill{q, value});
                    continue;
                }
                uchar* first = bits + q.left() * 4;
                for (int y = q.top(); y <= q.bottom(); ++y)
                    fillPixels(reinterpret_cast<QRgb*>(first + y * stride), q.width(), value);
            }
            return;
        }
        applyFills();
        std::optional<QPainter> own;
        QPainter& p = painterFor(img, own);
        setClip(p, clip, w.cy());
        p.fillRect(toQRect(rc, w.cy()), toQColor(rgb));
    }

    void drawLine(Window& w, const pmcore::Region& clip, POINTL from, POINTL to,
                  ULONG rgb) override
    {
        QImage* img = image(w);
        if (!img)
            return;
        if (from.x == to.x || from.y == to.y) {
            // A horizontal or vertical line is the rectangle of its pixels, both ends included.
            fillRect(w, clip,
                     RECTL{std::min(from.x, to.x), std::min(from.y, to.y),
                           std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1},
                     rgb);
            return;
        }
        std::optional<QPainter> own;
        applyFills();
        QPainter& p = painterFor(img, own);
        setClip(p, clip, w.cy());
        p.setPen(QPen(toQColor(rgb), 1));
        // Bresenham, so that both end points are always drawn.
        LONG dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
        LONG dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
        LONG err = dx + dy;
        POINTL cur = from;
        QVector<QPoint> points;
        for (;;) {
            points.push_back(toQPoint(cur, w.cy()));
            if (cur.x == to.x && cur.y == to.y)
                break;
            LONG e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                cur.x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                cur.y += sy;
            }
        }
        p.drawPoints(points.data(), int(points.size()));
    }

    void fillPolygons(Window& w, const pmcore::Region& clip,
                      const std::vector<std::vector<POINTL>>& polygons, bool winding,
                      ULONG rgb) override
    {
        QImage* img = image(w);
        if (!img)
            return;
        std::optional<QPainter> own;
        applyFills();
        QPainter& p = painterFor(img, own);
        setClip(p, clip, w.cy());
        QPainterPath path;
        path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
        for (const auto& poly : polygons) {
            QPolygonF q;
            // Vertices are pixel centres.
            for (const POINTL& pt : poly)
                q << QPointF(toQPoint(pt, w.cy())) + QPointF(0.5, 0.5);
            q << q.first();
            path.addPolygon(q);
        }
        p.fillPath(path, toQColor(rgb));
    }

    void drawText(Window& w, const pmcore::Region& clip, const pmcore::FontSpec& font, LONG x,
                  LONG baseline, const std::string& text, ULONG rgb, bool underline,
                  bool strikeout) override
    {
        QImage* img = image(w);
        if (!img || text.empty() || clip.empty())
            return;
        applyFills();
        std::optional<QPainter> own;
        QPainter& p = painterFor(img, own);
        setClip(p, clip, w.cy());
        const QFont& f = loadedFont(font).font(underline, strikeout);
        // Setting a font makes the painter look up its glyphs anew: the open paint's painter
        // keeps the font it drew the last text in.
        if (own || paint_.font != &f) {
            p.setFont(f);
            if (!own)
                paint_.font = &f;
        }
        p.setPen(toQColor(rgb));
        // The PM baseline row holds the glyphs' lowest body pixels; Qt's baseline is the row
        // below them, which is the display row of PM row baseline - 1.
        p.drawText(QPoint(int(x), int(toQPoint(POINTL{x, baseline - 1}, w.cy()).y())),
                   QString::fromUtf8(text.data(), int(text.size())));
    }

    ULONG pixel(Window& w, POINTL pt) override
    {
        QImage* img = image(w);
        if (!img)
            return 0;
        if (paint_.image == img)
            applyFills();
        QPoint q = toQPoint(pt, w.cy());
        if (!img->rect().contains(q))
            return 0;
        return ULONG(img->pixel(q) & 0xFFFFFF);
    }

    void flush(Window& w, const RECTL& area) override
    {
        WidgetRecord* r = recordOf(w);
        if (!r)
            return;
        QRect changed = pmcore::isEmptyRect(area) ? r->widget->rect() : toQRect(area, w.cy());
        // During a paint the changes are gathered and shown when it ends: Qt's update region
        // of many thin lines and boxes costs more to keep than the drawings themselves.
        if (r->drawn && paint_.image == &r->drawn->backing) {
            paint_.changed |= changed;
            return;
        }
        r->widget->update(changed);
    }

    // ---- Fonts ----

    LONG textWidth(const pmcore::FontSpec& font, const std::string& text) override
    {
        if (text.empty())
            return 0;
        return loadedFont(font).width(text);
    }

    pmcore::FontMetrics fontMetrics(const pmcore::FontSpec& font) override
    {
        return loadedFont(font).pm;
    }

    // ---- Event loop ----

    void waitForEvents(int timeoutMs) override
    {
        // A paint that runs a loop (a message box from its window procedure) shows what it
        // has drawn so far.
        applyFills();
        if (paint_.image && !paint_.changed.isEmpty()) {
            paint_.widget->update(paint_.changed);
            paint_.changed = QRect();
        }
        applyPendingVisibility();
        if (timeoutMs == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } else {
            QTimer wakeTimer;
            wakeTimer.setSingleShot(true);
            if (timeoutMs > 0)
                wakeTimer.start(timeoutMs);
            QCoreApplication::processEvents(QEventLoop::AllEvents |
                                            QEventLoop::WaitForMoreEvents);
        }
        // The program never runs Qt's own loop, which would delete destroyed windows' widgets.
        if (handlerDepth == 0)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void wake() override
    {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            d->wakeUp();
    }

    // ---- Screen, pointer, sound ----

    RECTL screenRect() override
    {
        QScreen* s = QGuiApplication::primaryScreen();
        QRect g = s ? s->virtualGeometry() : QRect(0, 0, 800, 600);
        return RECTL{0, 0, g.width(), g.height()};
    }

    POINTL pointerPos() override
    {
        return fromQPoint(QCursor::pos(), screenHeight());
    }

    void setPointerPos(POINTL p) override
    {
        QCursor::setPos(toQPoint(p, screenHeight()));
    }

    void setPointer(pmcore::PointerShape shape) override
    {
        Qt::CursorShape c = Qt::ArrowCursor;
        switch (shape) {
        case pmcore::PointerShape::Arrow: c = Qt::ArrowCursor; break;
        case pmcore::PointerShape::Text: c = Qt::IBeamCursor; break;
        case pmcore::PointerShape::Wait: c = Qt::WaitCursor; break;
        case pmcore::PointerShape::Move: c = Qt::SizeAllCursor; break;
        case pmcore::PointerShape::SizeNWSE: c = Qt::SizeFDiagCursor; break;
        case pmcore::PointerShape::SizeNESW: c = Qt::SizeBDiagCursor; break;
        case pmcore::PointerShape::SizeWE: c = Qt::SizeHorCursor; break;
        case pmcore::PointerShape::SizeNS: c = Qt::SizeVerCursor; break;
        case pmcore::PointerShape::Illegal: c = Qt::ForbiddenCursor; break;
        }
        // The pointer is the program's, over all its windows, as PM's WinSetPointer; the arrow
        // leaves each widget its own (a native text field's I-beam).
        if (shape == pmcore::PointerShape::Arrow) {
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
            return;
        }
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(QCursor(c));
        else
            QGuiApplication::setOverrideCursor(QCursor(c));
    }

    void beep(ULONG, ULONG) override
    {
        QApplication::beep();
    }

    // The open paint's fills, row by row from the top: each row's pixels are written while
    // the row is at hand, and in the order the fills came, so that each pixel ends as if they
    // had been written one after another. (Fill after fill down the columns of a window's grid
    // lines and box edges touches a memory page per row each time.)
    void applyFills()
    {
        std::vector<PendingFill>& fills = paint_.fills;
        if (fills.empty())
            return;
        std::vector<size_t> byTop(fills.size());
        for (size_t i = 0; i < byTop.size(); ++i)
            byTop[i] = i;
        std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) {
            return fills[a].rect.top() < fills[b].rect.top();
        });
        uchar* bits = paint_.image->bits();
        const qsizetype stride = paint_.image->bytesPerLine();
        std::vector<size_t> active;  // the fills on the current row, in the order they came
        size_t next = 0;
        for (int y = fills[byTop[0]].rect.top();; ++y) {
            std::erase_if(active, [&](size_t i) { return fills[i].rect.bottom() < y; });
            if (active.empty()) {
                if (next == byTop.size())
                    break;
                y = std::max(y, fills[byTop[next]].rect.top());
            }
            for (; next < byTop.size() && fills[byTop[next]].rect.top() <= y; ++next)
                active.insert(std::lower_bound(active.begin(), active.end(), byTop[next]),
                              byTop[next]);
            uchar* row = bits + y * stride;
            for (size_t i : active) {
                const QRect& q = fills[i].rect;
                fillPixels(reinterpret_cast<QRgb*>(row) + q.left(), q.width(), fills[i].value);
            }
        }
        fills.clear();
    }

    // ---- One painter for a window's paint ----

    void beginPaint(Window& w) override
    {
        QImage* img = image(w);
        if (!img)
            return;
        if (paint_.image == img) {
            ++paint_.depth;
            return;
        }
        // Another window's paint is open (a paint that updates a second window): the second
        // window's drawings make their own painters.
        if (paint_.image || !paint_.painter.begin(img))
            return;
        paint_.image = img;
        paint_.widget = recordOf(w)->drawn;
        paint_.hwnd = w.hwnd;
        paint_.depth = 1;
    }

    void endPaint(Window& w) override
    {
        if (paint_.image && paint_.hwnd == w.hwnd && --paint_.depth == 0)
            closePaint();
    }

private:
    // The painter of the open paint when it draws on img, else one for this drawing alone (Qt
    // lets only one painter at a time draw on an image).
    QPainter& painterFor(QImage* img, std::optional<QPainter>& own)
    {
        if (paint_.image == img)
            return paint_.painter;
        own.emplace(img);
        return *own;
    }

    void closePaint()
    {
        if (paint_.image) {
            applyFills();
            paint_.painter.end();
            if (!paint_.changed.isEmpty())
                paint_.widget->update(paint_.changed);
        }
        paint_.image = nullptr;
        paint_.widget = nullptr;
        paint_.changed = QRect();
        paint_.hwnd = NULLHANDLE;
        paint_.depth = 0;
        paint_.font = nullptr;
    }

    LoadedFont& loadedFont(const pmcore::FontSpec& spec)
    {
        if (lastFont_ && lastFont_->spec == spec)
            return *lastFont_;
        for (auto& f : fonts_)
            if (f->spec == spec)
                return *(lastFont_ = f.get());
        // The program uses a handful of fonts; one choosing from many starts the list over.
        if (fonts_.size() >= MaxLoadedFonts) {
            fonts_.clear();
            paint_.font = nullptr;
        }
        fonts_.push_back(std::make_unique<LoadedFont>(spec));
        return *(lastFont_ = fonts_.back().get());
    }

    static constexpr size_t MaxLoadedFonts = 32;

    struct OpenPaint {
        QImage* image = nullptr;  // the backing being painted, null when none is
        PmWidget* widget = nullptr;  // the backing's
        QRect changed;               // what its drawings changed, shown at the end
        std::vector<PendingFill> fills;  // not yet in the image: see applyFills
        HWND hwnd = NULLHANDLE;
        int depth = 0;
        QPainter painter;
        const QFont* font = nullptr;  // the loaded font the painter has, null for none yet
    };
    OpenPaint paint_;
    std::vector<std::unique_ptr<LoadedFont>> fonts_;
    LoadedFont* lastFont_ = nullptr;

    QWidget* objectHolder_ = nullptr;
    std::set<HWND> pendingVisibility_;  // top-level windows whose widgets are yet to follow
    NativeInputFilter filter_;
};

QtDriver* theDriver = nullptr;

// The widget shows its backing as painted so far, a paint still open or not (a grab from
// inside a window procedure's paint).
void applyOpenPaintFills()
{
    if (theDriver)
        theDriver->applyFills();
}

}  // namespace

void registerNativeClass(PCSZ className, NativeFactory factory)
{
    if (className)
        nativeFactories()[className] = std::move(factory);
}

QWidget* nativeWidget(HWND hwnd)
{
    return theDriver ? theDriver->widgetOf(hwnd) : nullptr;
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

namespace pmcore {

Driver* makeDefaultDriver()
{
    if (!pmqt::theDriver)
        pmqt::theDriver = new pmqt::QtDriver;
    return pmqt::theDriver;
}

}  // namespace pmcore

// Sanitizer builds of the program and of its tests: fontconfig keeps a cache, and on X the
// session bus connection keeps buffers, that Qt never frees; neither is our leak. (The
// program's own processes, started by tests, need this too.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus-1\n";
}
