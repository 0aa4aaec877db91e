// The interface between the core (window table, queue, painting rules; no Qt) and the display
// driver under it (platform/qt/, the only code here that includes Qt). The core calls these;
// the driver calls back through platform/core/input.h.
//
// Every PM window has a native widget the driver creates in createWidget: children are child
// widgets, top-level windows are frameless native windows whose X window is exactly the
// window's rectangle and whose X title is its text. Each top-level window keeps its pixels and
// those of the windows inside it in one backing image (the drawing primitives below write into
// the part of it that shows the window; the widgets show it). Geometry
// reaches the driver in PM coordinates; the driver converts with pmcore::flipRect only.
//
// Two kinds of window:
// - A PM-drawn window (frame, title bar, min/max, menus, push buttons, statics, message boxes)
//   needs no driver code: register a class with a window procedure that paints in WM_PAINT
//   through WinBeginPaint / Gpi* / WinDrawText and reads input messages (WM_BUTTON1DOWN...).
//   Such code lives in platform/core/ and includes no Qt.
// - A native-widget control (entry field, MLE, list box, spin button) is a real Qt widget
//   embedded as the PM window's widget. In platform/qt/, call
//   pmqt::registerNativeClass(className, factory) (platform/qt/native.h) with a factory that
//   makes the QWidget for a new window of that class, and register the PM class itself with a
//   window procedure (also in platform/qt/, since it talks to the widget through
//   pmqt::nativeWidget(hwnd)). The driver installs an event filter on the widget and its
//   children: each Qt input event is first translated into a PM message and sent through the
//   window's procedure chain (a subclass procedure sees it first). When the chain reaches the
//   class procedure and it calls pmcore::passInputToNative(), the Qt event goes on to the
//   widget; otherwise it is consumed, so a double-click or a button-2 press a subclass takes
//   never reaches Qt. Paint of a native widget is the widget's own; WM_PAINT is validated.
// Either kind registers its class at start-up through a pmcore::StartupHook (startup.h) in a
// file the program links, since windows are created by class name and nothing else would
// pull the registration in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/font.h"
#include "platform/core/region.h"
#include "platform/pm.h"

namespace pmcore {

struct Window;

struct FontMetrics {
    LONG ascent = 0;
    LONG descent = 0;
    LONG height = 0;  // ascent + descent
    LONG averageWidth = 0;
    LONG externalLeading = 0;
};

enum class PointerShape {
    Arrow,
    Text,
    Wait,
    Move,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    Illegal
};

class Driver {
public:
    virtual ~Driver() = default;

    // ---- Windows ---- (w's record is complete and in the table when these are called)
    virtual void createWidget(Window& w) = 0;
    virtual void destroyWidget(Window& w) = 0;
    virtual void reparentWidget(Window& w) = 0;   // w.parent changed (HWND_OBJECT: off screen)
    virtual void setGeometry(Window& w) = 0;      // w.rect changed; keeps the backing pixels
    virtual void setVisible(Window& w) = 0;       // w's WS_VISIBLE changed
    virtual void setEnabled(Window& w) = 0;       // w's WS_DISABLED changed
    virtual void restack(Window& parent) = 0;     // parent.children's order changed
    virtual void activate(Window& topLevel) = 0;  // raise and ask for activation
    virtual void raise(Window& topLevel) = 0;     // in front of the other windows, not activated
    // Raises and asks for the activation also where the window seems active: the program
    // activates a window it holds active, and the display may have given the activation to
    // another program without the driver having heard of it yet.
    virtual void askActivation(Window& topLevel) = 0;
    virtual void setTitle(Window& topLevel) = 0;  // w.text is the X window title
    virtual void setFocus(Window& w) = 0;         // keyboard focus to w's widget
    virtual void setTaskbarEntry(Window& topLevel, bool shown) = 0;
    virtual void setMinimized(Window& topLevel, bool minimized) = 0;  // iconify / deiconify
    // The window manager's icon: icon.drawn's pictures, one for each size, when the icon has
    // them, else its pixels.
    virtual void setIcon(Window& topLevel, const IconTemplate& icon) = 0;
    virtual void setModalFront(Window& topLevel, bool systemModal) = 0;  // stay above others
    // A top-level menu window before it is first shown: a pop-up the window manager leaves
    // alone (no decoration, no placement, no focus).
    virtual void makePopup(Window& topLevel) = 0;
    // Tells assistive technology what changed in w or in one of its items (item -1: w itself).
    virtual void notifyAccessible(Window& w, SHORT item, ULONG event)
    {
        (void)w;
        (void)item;
        (void)event;
    }

    // ---- Native-widget controls ----
    // Registers the driver's control classes (entry field, MLE, list box, spin button) unless
    // they exist; called at every start of the layer and before a dialog is built.
    virtual void registerNativeClasses() = 0;

    // ---- Backing image and drawing, in w's PM coordinates, clipped to clip ----
    virtual void fillRect(Window& w, const Region& clip, const RECTL& r, ULONG rgb) = 0;
    // A one-pixel line including both end points.
    virtual void drawLine(Window& w, const Region& clip, POINTL from, POINTL to, ULONG rgb) = 0;
    virtual void fillPolygons(Window& w, const Region& clip,
                              const std::vector<std::vector<POINTL>>& polygons, bool winding,
                              ULONG rgb) = 0;
    // Text with its baseline's left end at (x, baseline).
    virtual void drawText(Window& w, const Region& clip, const FontSpec& font, LONG x,
                          LONG baseline, const std::string& text, ULONG rgb, bool underline,
                          bool strikeout) = 0;
    virtual ULONG pixel(Window& w, POINTL p) = 0;  // 0xRRGGBB of the backing image
    // The backing pixels in area changed: show them.
    virtual void flush(Window& w, const RECTL& area) = 0;
    // A WinBeginPaint of w and its WinEndPaint: the drawings between them may share one
    // painter. Calls nest; w may have been resized or destroyed in between.
    virtual void beginPaint(Window& w) { (void)w; }
    virtual void endPaint(Window& w) { (void)w; }

    // ---- Fonts ----
    virtual LONG textWidth(const FontSpec& font, const std::string& text) = 0;
    virtual FontMetrics fontMetrics(const FontSpec& font) = 0;

    // ---- Event loop ----
    // Processes native events until one arrives or timeoutMs passes (-1: no limit; 0: only
    // what is pending). Input events reach the core through input.h while this runs.
    virtual void waitForEvents(int timeoutMs) = 0;
    virtual void wake() = 0;  // ends a waitForEvents early (a message was posted)
    // SIGTERM, SIGINT and SIGHUP from now on post WM_QUIT through the loop (the program's own
    // loop ends and its shutdown runs). WinCreateMsgQueue calls it; idempotent.
    virtual void watchQuitSignals() = 0;
    // The loop calls onReadable whenever fd can be read (pmcore::watchDescriptor, services.h);
    // watching a descriptor again replaces its callback. Unwatching may happen inside it.
    virtual void watchDescriptor(int fd, std::function<void()> onReadable) = 0;
    virtual void unwatchDescriptor(int fd) = 0;

    // ---- Screen, pointer, sound ----
    virtual RECTL screenRect() = 0;  // the virtual desktop, PM coordinates
    // Each monitor's rectangle in desktop coordinates; a driver that knows of one monitor only
    // gives the desktop.
    virtual std::vector<RECTL> monitorRects() { return {screenRect()}; }
    virtual POINTL pointerPos() = 0;  // desktop coordinates
    virtual void setPointerPos(POINTL p) = 0;
    virtual void setPointer(PointerShape shape) = 0;
    virtual void beep(ULONG frequency, ULONG durationMs) = 0;
};

Driver& driver();
void setDriver(Driver* driver);  // WinInitialize installs the default driver; tests may set theirs
bool hasDriver();

// The driver WinInitialize installs when none is set. The core names no driver: the driver's
// library (platform/qt/) registers its constructor from a file that every program linking the
// library keeps (see platform/CMakeLists.txt), so the dependency runs from driver to core only.
using DriverFactory = Driver* (*)();
// Returns true, so that a driver can register from a namespace-scope initialiser.
bool registerDefaultDriver(DriverFactory make);
// The registered driver, made on first use; aborts with a message when none is linked. Null
// when the driver cannot start (no display): the factory has said why on standard error.
Driver* makeDefaultDriver();

}  // namespace pmcore
