// Inside the Qt driver: the driver class and the records its files share. widget_table.cpp
// holds the one driver and the widget of each window, widgets.cpp the windows' widgets,
// input.cpp Qt's input turned into the core's and the pointer, backing.cpp the top-level
// windows' images and which window each pixel belongs to, drawing.cpp the drawings into them
// and their painter, fonts.cpp the loaded fonts, loop.cpp the event loop and the screen, and
// driver.cpp, at the top, the driver put together and registered with the core. Only
// platform/qt/ includes this.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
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
#include "platform/qt/convert.h"
#include "platform/qt/native.h"

class QKeyEvent;
class QSocketNotifier;
class QMouseEvent;

namespace pmqt {

using pmcore::Window;

// ---- Coordinates: every conversion goes through pmcore::flipRect / flipPoint ----

inline LONG screenHeight()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry().height() : 600;
}

// The height the window's rectangle is flipped in: its parent's, or the screen's.
inline LONG containerHeight(const Window& w)
{
    if (w.parent == HWND_DESKTOP)
        return screenHeight();
    Window* p = pmcore::findWindow(w.parent);
    return p ? p->cy() : 0;
}

// Qt keeps a rectangle as its first and last column and row in int, and computes its width
// from them: edges are held to a range in which that cannot overflow. Any image or widget lies
// far inside it, so what a drawing covers of one stays exact.
inline constexpr int64_t QtCoordinateLimit = int64_t(1) << 29;

inline int clampToQt(int64_t v)
{
    return int(std::clamp<int64_t>(v, -QtCoordinateLimit, QtCoordinateLimit));
}

inline QRect toQRect(const RECTL& r, LONG height)
{
    pmcore::DisplayRect d = pmcore::flipRect(r, height);
    return QRect(QPoint(clampToQt(d.x), clampToQt(d.y)),
                 QPoint(clampToQt(d.x + d.width) - 1, clampToQt(d.y + d.height) - 1));
}

inline LONG clampToLong(int64_t v)
{
    return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The flip is its own inverse: a display rectangle flips back to PM the same way.
inline RECTL fromQRect(const QRect& q, LONG height)
{
    pmcore::DisplayRect d =
        pmcore::flipRect(RECTL{q.x(), q.y(), clampToLong(int64_t(q.x()) + q.width()),
                               clampToLong(int64_t(q.y()) + q.height())},
                         height);
    return RECTL{clampToLong(d.x), clampToLong(d.y), clampToLong(d.x + d.width),
                 clampToLong(d.y + d.height)};
}

inline QPoint toQPoint(POINTL p, LONG height)
{
    POINTL f = pmcore::flipPoint(p, height);
    return QPoint(clampToQt(f.x), clampToQt(f.y));
}

inline POINTL fromQPoint(QPoint p, LONG height)
{
    // The flip is its own inverse.
    return pmcore::flipPoint(POINTL{p.x(), p.y()}, height);
}

// Qt's offscreen platform (the tests') cannot raise windows and activates every window it shows.
inline bool offscreenPlatform()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// Raises a shown top-level widget (where the platform can) and asks for its activation; an
// already active one is asked again only when evenIfActive is set.
inline void raiseAndActivate(QWidget* wd, bool evenIfActive)
{
    if (!offscreenPlatform())
        wd->raise();
    if (evenIfActive || !wd->isActiveWindow())
        wd->activateWindow();
}

// Drops the offscreen platform's warning for each raised native window (offscreen_messages.cpp).
void quietOffscreenRaiseWarnings();

// ---- Input (input.cpp) ----

// How deep PM code runs inside Qt's event handlers and signals (a click that opens a dialog
// runs the dialog's loop inside the click's handler), and the widgets whose handlers those
// are. A destroyed window's widget is deleted at once unless it is one of them or holds one;
// those are deleted later, at depth 0, where no handler of theirs can be on the stack.
extern int handlerDepth;
extern std::vector<QWidget*> busyWidgets;
struct InHandler {
    explicit InHandler(QWidget* widget)
    {
        ++handlerDepth;
        busyWidgets.push_back(widget);
    }
    ~InHandler()
    {
        --handlerDepth;
        busyWidgets.pop_back();
    }
};

// Turns a Qt mouse event on widget (the PM window's widget or one of its children) into the
// core's input.
pmcore::InputResult deliverQtMouse(HWND hwnd, QWidget* widget, QMouseEvent* e);
pmcore::InputResult deliverQtKey(HWND hwnd, QWidget* widget, QKeyEvent* e);

// Input of a native control: first to the PM procedure chain, to Qt only when the control's
// own procedure passes it on.
class NativeInputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void watch(QWidget* w);

private:
    bool lastButton2Taken_ = false;
};

// ---- Widgets (widgets.cpp) ----

// The widget of a PM-drawn window: it shows the backing image and hands input to the core.
class PmWidget : public QWidget {
public:
    PmWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
    ~PmWidget() override;

    // The pixels of a top-level window and of every PM-drawn window inside it: one image per
    // top-level window, held by its widget (the owner); each window draws into the part of
    // it that shows the window, at its offset, and its widget shows that part. For a window
    // larger than the desktop the image holds the top left part of it as large as the
    // desktop (nothing more can be seen at once). Empty for the widgets inside.
    //
    // The image is the memory of Qt's own backing store of the window, which Qt hands to the
    // display as it is: the windows draw straight into what the display is given, and Qt's
    // paint of the widgets adds nothing. A window with a native control inside (Qt paints
    // the control over its parent's pixels every time, so they must stay beneath it), and
    // one whose pixels Qt keeps otherwise (scaled for a high-density screen, or with an alpha
    // channel to clear), has an image of the owner's own instead, which its widgets copy
    // into Qt's store as Qt paints them.
    QImage backing;
    // The window's size changes; the owner's image follows it when it is next needed
    // (ensureBacking), so a window sized several times before it is first drawn, as at
    // start-up, gets one image, made as late as the drawing.
    void resizeBacking(LONG windowWidth, LONG windowHeight);
    void ensureBacking();
    // Whether the image is Qt's store and Qt has since made it anew or let it go (a window
    // made again, or sized by Qt itself): the pixels it showed are gone.
    bool storeLost() const;
    // The display may still be reading the store's pixels in area (image coordinates) from
    // the last time Qt showed them: waits until it has, before they are written outside Qt's
    // paint.
    void beforeWriting(const QRect& area);
    // A native control inside the window was made, moved or destroyed (on the owner).
    void nativeControlsChanged();
    // Newly exposed pixels show this until the window paints them: the colour of the window's
    // last fill of all of itself, its background.
    QRgb background = qRgb(255, 255, 255);

    // The widget whose image this one draws into: its top-level window's (itself for that),
    // known until the widget or one of its parents is reparented.
    PmWidget* owner()
    {
        if (!owner_)
            owner_ = findOwner();
        return owner_;
    }
    // Where each window's pixels lie in the owner's image. A window moved, resized, shown,
    // hidden or restacked, or given a new shape, changes which window each pixel of the image
    // belongs to: the owner works it out again before the next drawing or showing of any of
    // its windows (settleLayout), and the windows that now show pixels that were another's,
    // or their own at another place, are invalidated there.
    void layoutChanged();
    void settleLayout();
    // Whether settleLayout has anything to do (on the owner).
    bool unsettled() const { return layoutStale_ || backingStale_ || storeLost(); }
    // Where the widget's top left corner lies in the owner's image.
    QPoint offset() const { return offset_; }
    // The part of the owner's image that shows this window, in the image's coordinates:
    // inside the window and its parents, not under a PM-drawn child or a PM-drawn window in
    // front of it. Native controls (Qt paints them itself) cover no pixel of it.
    const QRegion& visible() const { return visible_; }
    const QRegion& visibleHere() const { return visibleHere_; }

    // The owner's pixels that nothing has written yet hold no colour at all: a new image is
    // not filled when it is made, since a client's first paint covers all of it anyway.
    // Before its pixels in area (image coordinates, on the owner) are shown, drawn on or read,
    // those not yet written are given colour; a fill that covers pixels wholly takes them as
    // they are.
    void fillUnwritten(const QRect& area, const QRegion& within, QRgb colour);
    void takeUnwritten(const QRect& area)
    {
        if (!unwritten_.isEmpty())
            unwritten_ -= area;
    }
    // Places the widget where the layer asks, as near to the window's rectangle as X holds:
    // the display's answer with this place is no move by the user.
    void askPlace(const QRect& place);

    // Minimises the top-level window or brings it back, as the layer asks (frame_state.cpp).
    void askMinimized(bool minimized);
    // The display says the window is now minimised or not (frame_state.cpp).
    void displayReportedMinimized(bool minimized);
    // The display shows the top-level window on the screen (frame_state.cpp).
    void displayExposed();
    // The window's first picture since the layer showed it has gone to the display: posts
    // WM_APPEARED, once a show (frame_state.cpp).
    void appeared();
    // Gives the top-level window its icon once its first picture has gone to the display
    // (frame_state.cpp): the window manager takes an icon when it is set as well as when it
    // maps the window, and the pictures of every size (a few hundred kilobytes to decode, to
    // send and for the window manager to read) would otherwise stand before that picture.
    void giveIconOnceAppeared(const IconTemplate& icon);

    // X's reports on the top-level window while it is mapped (map_placement.cpp): it was
    // reparented (into a window manager's frame or back to the root), it has this place, as
    // X or the window manager says, or it is mapped.
    void displayReparented(bool intoFrame);
    void displayConfigured(const QRect& place, bool fromWindowManager);
    void displayMapped();

protected:
    bool event(QEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override { deliverQtMouse(hwnd_, this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { deliverQtMouse(hwnd_, this, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { deliverQtMouse(hwnd_, this, e); }
    void mouseMoveEvent(QMouseEvent* e) override { deliverQtMouse(hwnd_, this, e); }
    void keyPressEvent(QKeyEvent* e) override { deliverQtKey(NULLHANDLE, this, e); }
    void keyReleaseEvent(QKeyEvent* e) override { deliverQtKey(NULLHANDLE, this, e); }
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void externalGeometry();
    void endMapping();
    bool awaitsMapPlacement() const;
    void beginMapPlacement();
    void endMapPlacement();

    HWND hwnd_;
    QRect askedPlace_;  // the place last asked of the display
    // From the layer's show of a top-level window until it is on the screen or minimised, the
    // window manager is taking the map in hand and reports states of its own on the way. The
    // user cannot have acted on a window not yet shown, so none of them changes the window's
    // record.
    bool mapping_ = false;
    // From the layer's show of a top-level window until WM_APPEARED is posted.
    bool appearing_ = false;
    bool appearedOnce_ = false;               // WM_APPEARED has been posted since it was made
    std::optional<IconTemplate> iconToGive_;  // its icon, until it has appeared
    // The window manager's placement of the window as it maps it, which it may report after
    // the window is on the screen: from the layer's show until the window manager has said
    // where it put the window (or X, when no window manager takes the window into a frame),
    // or the user has given the window input, the display's geometry reports are no move by
    // the user (map_placement.cpp).
    enum class MapPlacement {
        Settled,    // no map under way, or its placement known
        Requested,  // shown by the layer, not in a window manager's frame
        Framed,     // in a window manager's frame, its placement not yet reported
    };
    MapPlacement mapPlacement_ = MapPlacement::Settled;
    QRect placedOnMap_;  // where the window manager (or X) put the window as it mapped it
    LONG windowWidth_ = 0, windowHeight_ = 0;  // the window's size, for the backing
    bool backingStale_ = false;                // resized since the backing was last sized
    LONG backingWindowHeight_ = 0;   // the window's height when the backing was last sized
    QRegion unwritten_;              // the backing's pixels not yet written (fillUnwritten)
    // Where the image is Qt's store: the store's pixels it shows, else null, and the serial
    // number of Qt's image of them (a store made anew at the same size, even in the same
    // memory, has an image of another number).
    const uchar* storeBits_ = nullptr;
    qint64 storeSerial_ = 0;
    QImage* qtStoreImage() const;  // the store's image as Qt has it now, or null
    bool nativeControlInside_ = false;  // as last seen by nativeControlsChanged
    bool keepsOwnImage() const;    // the windows' pixels cannot be Qt's store's
    QImage sizedStore(int width, int height);
    // The layout (settleLayout): on the owner, whether it must be worked out again; on each
    // window, its offset and visible part as last worked out, and where its lower left corner
    // then lay, from the image's bottom row (the image's rows follow the window's lower left
    // corner as it is resized).
    bool layoutStale_ = false;
    LONG layoutHeight_ = 0;  // the owner's height when its layout was last worked out
    QPoint offset_;
    QRegion visible_;
    QRegion visibleHere_;  // visible_ in the widget's own coordinates
    QPoint lowerLeft_;
    PmWidget* laidOutIn_ = nullptr;  // the owner it was last laid out in
    void layOut(PmWidget* top, int heightChange);
    static void settleLayoutOf(PmWidget* top);
    PmWidget* findOwner();
    void forgetOwners();  // of this widget and every PM-drawn widget inside it
    PmWidget* owner_ = nullptr;
    friend void forgetOwnersInside(QWidget* widget);
    bool askedMinimized_ = false;    // the state the layer last asked the display for
    bool stateSettled_ = true;       // the display has reported that state since
    bool followingDisplay_ = false;  // the layer is taking in a change the display made
};

// Settles the layout of every top-level window whose windows changed (PmWidget::settleLayout),
// before the queue looks for windows to paint (backing.cpp).
void settleLayouts();
// The PM-drawn widgets inside widget, a native one that was reparented, find their owners
// again (backing.cpp).
void forgetOwnersInside(QWidget* widget);
// A widget going away is no longer an owner to settle (backing.cpp).
void forgetLayoutOf(PmWidget* widget);
// The widget's layout in its top-level window's image changes (it is moved, resized, shown,
// hidden, restacked or reparented), whatever kind of widget it is (backing.cpp).
void layoutChangedAt(QWidget* widget);

// Lets the layer's record follow the window manager's minimise and restore (frame_state.cpp).
void watchFrameStates();

struct WidgetRecord {
    QWidget* widget = nullptr;
    PmWidget* drawn = nullptr;  // null for a native control
};

inline WidgetRecord* recordOf(const Window& w)
{
    return static_cast<WidgetRecord*>(w.driverData);
}

// ---- Drawing and fonts (drawing.cpp, fonts.cpp) ----

// Fills count pixels from line on with value (backing.cpp).
void fillPixels(QRgb* line, qsizetype count, QRgb value);

// A fill of an open paint kept to be written with the others (QtDriver::applyFills).
struct PendingFill {
    QRect rect;  // inside the image
    QRgb value;
};

// A font as the program names it, loaded once: Qt's font in its four text styles, its metrics
// and the widths of the short texts measured in it. Looking a font up in Qt's font database
// and shaping a text cost more than most drawings, and the program draws the same few fonts
// and the same short texts (day numbers, weekday names) at every paint.
struct LoadedFont {
    explicit LoadedFont(const pmcore::FontSpec& s);

    const QFont& font(bool underline, bool strikeout) const
    {
        return styled[(underline ? 1 : 0) | (strikeout ? 2 : 0)];
    }
    LONG width(const std::string& text);

    static constexpr size_t MaxCachedText = 32;
    static constexpr size_t MaxCachedWidths = 1024;

    pmcore::FontSpec request;  // the font the windows asked for
    QFontMetrics metrics;
    QFont styled[4];  // plain, underlined, struck out, both
    pmcore::FontMetrics pm;
    std::unordered_map<std::string, LONG> widths;
};

// ---- The driver ----

class QtDriver : public pmcore::Driver {
public:
    // The driver put together (driver.cpp). The destructor is declared first and defined
    // there: as the class's key function it puts the vtable, which calls every part, in the
    // file at the top.
    ~QtDriver() override;
    QtDriver();

    // Windows (widgets.cpp)
    // Input of a native control's widget made after its window (and of its children).
    void watchNativeInput(QWidget* w) { filter_.watch(w); }
    void createWidget(Window& w) override;
    void destroyWidget(Window& w) override;
    void reparentWidget(Window& w) override;
    void setGeometry(Window& w) override;
    void setVisible(Window& w) override;
    void setEnabled(Window& w) override;
    void restack(Window& parent) override;
    void activate(Window& topLevel) override;
    void raise(Window& topLevel) override;
    void askActivation(Window& topLevel) override;
    void setTitle(Window& topLevel) override;
    void setFocus(Window& w) override;
    void setTaskbarEntry(Window& topLevel, bool shown) override;
    void setMinimized(Window& topLevel, bool minimized) override;
    void setIcon(Window& topLevel, const IconTemplate& icon) override;
    void setModalFront(Window& topLevel, bool systemModal) override;
    void makePopup(Window& topLevel) override;                           // driver.cpp
    void notifyAccessible(Window& w, SHORT item, ULONG event) override;  // accessibility.cpp
    void registerNativeClasses() override;                               // driver.cpp
    // Brings the widgets of windows shown or hidden since the last call in line with their
    // windows.
    void applyPendingVisibility();

    // Drawing (drawing.cpp)
    void fillRect(Window& w, const pmcore::Region& clip, const RECTL& rc, ULONG rgb) override;
    void drawLine(Window& w, const pmcore::Region& clip, POINTL from, POINTL to,
                  ULONG rgb) override;
    void fillPolygons(Window& w, const pmcore::Region& clip,
                      const std::vector<std::vector<POINTL>>& polygons, bool winding,
                      ULONG rgb) override;
    void drawText(Window& w, const pmcore::Region& clip, const pmcore::FontSpec& font, LONG x,
                  LONG baseline, const std::string& text, ULONG rgb, bool underline,
                  bool strikeout) override;
    ULONG pixel(Window& w, POINTL pt) override;
    void flush(Window& w, const RECTL& area) override;
    void beginPaint(Window& w) override;
    void endPaint(Window& w) override;
    // Writes the open paint's gathered fills into its image.
    void applyFills();

    // Fonts (fonts.cpp)
    LONG textWidth(const pmcore::FontSpec& font, const std::string& text) override;
    pmcore::FontMetrics fontMetrics(const pmcore::FontSpec& font) override;

    // Event loop, screen and bell (loop.cpp)
    void waitForEvents(int timeoutMs) override;
    void wake() override;
    void watchQuitSignals() override;  // driver.cpp
    void watchDescriptor(int fd, std::function<void()> onReadable) override;
    void unwatchDescriptor(int fd) override;
    RECTL screenRect() override;
    std::vector<RECTL> monitorRects() override;
    void beep(ULONG frequency, ULONG durationMs) override;

    // Pointer (input.cpp)
    POINTL pointerPos() override;
    void setPointerPos(POINTL p) override;
    void setPointer(pmcore::PointerShape shape) override;

private:
    void placeWidget(Window& w);
    void applyVisibility(Window& w);
    void applyPendingVisibility(HWND hwnd);
    // True when the window appeared on the screen (it was mapped and painted).
    bool applyPendingVisibilityOf(HWND hwnd);
    bool awaitingExposure();
    bool appearsWhenApplied(HWND hwnd);

    // Where a window's drawings go: its widget, the image it draws into (its top-level
    // window's) and where in it. No image when no pixel of it shows the window.
    struct Target {
        PmWidget* widget = nullptr;
        PmWidget* owner = nullptr;
        QImage* image = nullptr;
        QPoint offset;
    };
    Target target(Window& w);
    Target targetToDrawOn(Window& w, const pmcore::Region& clip);
    // The painter of the open paint when it draws on the target's image, else one for this
    // drawing alone (Qt lets only one painter at a time draw on an image), placed at the
    // window and clipped to clip where it shows the window.
    QPainter& painterFor(const Target& t, const pmcore::Region& clip, LONG height,
                         std::optional<QPainter>& own);
    void closePaint();

    LoadedFont& loadedFont(const pmcore::FontSpec& font);
    static constexpr size_t MaxLoadedFonts = 32;

    struct OpenPaint {
        QImage* image = nullptr;         // the image being painted, null when none is
        PmWidget* widget = nullptr;      // the window's widget
        QPoint offset;                   // where the painter is placed in the image
        QRect changed;                   // what its drawings changed, shown at the end
        std::vector<PendingFill> fills;  // not yet in the image: see applyFills
        HWND hwnd = NULLHANDLE;
        int depth = 0;
        QPainter painter;
        const QFont* font = nullptr;  // the loaded font the painter has, null for none yet
    };
    OpenPaint paint_;
    std::vector<std::unique_ptr<LoadedFont>> fonts_;
    LoadedFont* lastFont_ = nullptr;

    void armWakeTimer(int timeoutMs);  // loop.cpp
    int wakeTimerFd_ = -1;
    QSocketNotifier* wakeNotifier_ = nullptr;
    std::map<int, QSocketNotifier*> watched_;  // loop.cpp: the descriptors of watchDescriptor

    std::set<HWND> pendingVisibility_;  // top-level windows whose widgets are yet to follow
    // The window that appeared last, until the display has shown it (or a while has passed):
    // the next one appears after it.
    HWND appeared_ = NULLHANDLE;
    std::chrono::steady_clock::time_point appearedAt_;
    static constexpr std::chrono::milliseconds AppearanceWait{AppearedWaitMs};
    NativeInputFilter filter_;
};

// ---- The widget table (widget_table.cpp), below every other file of the driver ----

// The one driver, once the core has asked for it (driver.cpp makes it).
extern QtDriver* theDriver;
// The factories of the native control classes, by class name (registerNativeClass).
std::map<std::string, NativeFactory>& nativeFactories();
// Makes the never-shown widget that holds the object windows' widgets, with the driver.
void makeObjectHolder();

// ---- Accessibility (accessibility.cpp) ----

// Lets assistive technology see the windows the layer draws; once, as Qt starts.
void installAccessibility();
// A top-level window that came up as an alert (a message box) is announced.
void announceAlert(Window& w);
// The interfaces of the window's items go with the window.
void forgetAccessibleItems(HWND hwnd);

// The widget shows its backing as painted so far, a paint still open or not (a grab from
// inside a window procedure's paint).
void applyOpenPaintFills();

}  // namespace pmqt
