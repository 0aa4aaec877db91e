// The test seam: the layer in-process on Qt's offscreen platform with a virtual clock, modal
// hooks that answer modal loops, input injected through the driver's own translation, and
// read-back of pixels, beeps and alarms.
#include "platform/seam/pmtest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>

#include "platform/core/clock.h"
#include "platform/core/driver.h"
#include "platform/core/flip.h"
#include "platform/core/modal.h"
#include "platform/core/queue.h"
#include "platform/core/services.h"
#include "platform/core/window.h"
#include "platform/qt/keys.h"
#include "platform/qt/native.h"

namespace pmtest {

namespace {

// Plays the user and the clock for a layer running inside the test process. start installs the
// virtual clock, the observers and the idle hook; the input functions send Qt events stamped with
// that clock straight to widgets, and runUntilIdle and advance deliver the messages that follow.
// When a modal loop opens, Observer gives it to the next queued handler, so handlers must be
// queued beforehand. When the program's own loop runs dry, onLoopIdle runs the next idle step.
// This shared state lives from start to stop, and both reset it.
struct SeamState {
    std::deque<ModalHandler> handlers;
    std::deque<std::function<void()>> idleSteps;
    std::vector<MessageBoxRecord> boxes;
    std::vector<BeepRecord> beeps;
    std::vector<ULONG> alarms;
    // The buttons held down across events: a mouse event carries the whole set, so a move during a
    // drag must know them.
    Qt::MouseButtons buttons;
    bool running = false;
};

SeamState& seam()
{
    static SeamState s;
    return s;
}

ModalKind kindOf(pmcore::ModalKind k)
{
    switch (k) {
    case pmcore::ModalKind::MessageBox:
        return ModalKind::MessageBox;
    case pmcore::ModalKind::Dialog:
        return ModalKind::Dialog;
    case pmcore::ModalKind::FileDialog:
        return ModalKind::FileDialog;
    case pmcore::ModalKind::Track:
        return ModalKind::Track;
    // Never reaches a handler: entered leaves menus alone before it asks for the kind.
    case pmcore::ModalKind::Menu:
        return ModalKind::Dialog;
    }
    return ModalKind::Dialog;
}

std::string describe(const pmcore::ModalLoop& loop)
{
    switch (loop.kind) {
    case pmcore::ModalKind::MessageBox:
        return "message box \"" + loop.caption + "\": \"" + loop.text + "\"";
    case pmcore::ModalKind::Dialog:
        return "dialog " + std::to_string(loop.id) + " \"" + loop.caption + "\"";
    case pmcore::ModalKind::FileDialog:
        return "file dialog \"" + loop.caption + "\" on \"" + loop.text + "\"";
    case pmcore::ModalKind::Track:
        return "outline tracking";
    case pmcore::ModalKind::Menu:
        return "pop-up menu";
    }
    return "modal loop";
}

// Answers that need no input: a file dialog's path and a track's offset are written into the
// record the loop works on.
void applyAnswer(pmcore::ModalLoop& loop, const ModalAnswer& answer)
{
    // A message box or a dialog matches neither branch, so its handler has to end it through input
    // or a call.
    if (loop.kind == pmcore::ModalKind::FileDialog && loop.data) {
        auto* fd = static_cast<FILEDLG*>(loop.data);
        if (answer.cancel) {
            fd->lReturn = LONG(DID_CANCEL);
            pmcore::endModalLoop(loop, DID_CANCEL);
        } else {
            // strncpy writes no terminator when the path fills the space, so the last byte is set
            // by hand; longer paths are cut.
            std::strncpy(fd->szFullFile, answer.path.c_str(), CCHMAXPATH - 1);
            fd->szFullFile[CCHMAXPATH - 1] = '\0';
            fd->lReturn = LONG(DID_OK);
            pmcore::endModalLoop(loop, DID_OK);
        }
    } else if (loop.kind == pmcore::ModalKind::Track && loop.data) {
        auto* ti = static_cast<TRACKINFO*>(loop.data);
        if (answer.cancel) {
            pmcore::endModalLoop(loop, FALSE);
        } else {
            // The same offset goes to opposite edges, so the size stays: left 10 and right 50 with
            // dx 5 become 15 and 55.
            ti->rclTrack.xLeft += answer.dx;
            ti->rclTrack.xRight += answer.dx;
            ti->rclTrack.yBottom += answer.dy;
            ti->rclTrack.yTop += answer.dy;
            pmcore::endModalLoop(loop, TRUE);
        }
    }
}

class Observer : public pmcore::ModalObserver, public pmcore::ServiceObserver {
public:
    void entered(pmcore::ModalLoop& loop) override
    {
        if (loop.kind == pmcore::ModalKind::Menu)
            return;  // pop-up menus are answered by input the test sends itself
        SeamState& s = seam();
        if (s.handlers.empty()) {
            // With nobody to answer, the loop is ended with its cancel result, so the test fails
            // but does not hang.
            ADD_FAILURE() << "a " << describe(loop) << " came up with no modal handler";
            pmcore::endModalLoop(loop, loop.cancelResult);
            return;
        }
        // The handler leaves the queue before it runs, so a modal loop it opens in turn takes the
        // next handler, not this one again.
        ModalHandler handler = std::move(s.handlers.front());
        s.handlers.pop_front();
        runUntilIdle();  // the window is painted before the user answers
        ModalInfo info{kindOf(loop.kind), loop.hwnd, loop.owner, loop.id,
                       loop.caption,      loop.text, loop.style};
        ModalAnswer answer = handler(info);
        // A handler may have ended the loop itself through input; its answer is then dropped.
        if (!loop.ended)
            applyAnswer(loop, answer);
    }

    bool idle(pmcore::ModalLoop& loop) override
    {
        if (loop.kind == pmcore::ModalKind::Menu)
            return false;
        ADD_FAILURE() << "the " << describe(loop) << " was left unanswered by its handler";
        return false;
    }

    void ended(pmcore::ModalLoop& loop) override
    {
        // Recorded at the end because the result is known only then.
        if (loop.kind == pmcore::ModalKind::MessageBox)
            seam().boxes.push_back(
                MessageBoxRecord{loop.caption, loop.text, loop.style, loop.result});
    }

    void beep(ULONG frequency, ULONG durationMs) override
    {
        seam().beeps.push_back(BeepRecord{frequency, durationMs});
    }

    void alarm(ULONG style) override { seam().alarms.push_back(style); }
};

Observer& observer()
{
    static Observer o;
    return o;
}

bool onLoopIdle()
{
    SeamState& s = seam();
    if (pmcore::currentModalLoop())
        return false;  // modal loops are answered through their handlers
    if (s.idleSteps.empty()) {
        // The posted WM_QUIT lets the program's loop end, so a test short of steps fails instead
        // of waiting for ever.
        ADD_FAILURE() << "the program's loop waits with nothing to do and no idle step left";
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
        return true;
    }
    // One step runs per idle moment. It is taken off the queue first, so it may queue further
    // steps or enter a loop that goes idle itself.
    std::function<void()> step = std::move(s.idleSteps.front());
    s.idleSteps.pop_front();
    step();
    return true;
}

QWidget* widgetFor(HWND hwnd)
{
    QWidget* w = pmqt::nativeWidget(hwnd);
    if (!w)
        ADD_FAILURE() << "window " << hwnd << " has no widget";
    return w;
}

Qt::MouseButton qtButton(int button)
{
    switch (button) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::RightButton;
    case 3:
        return Qt::MiddleButton;
    }
    return Qt::NoButton;
}

// Sends a mouse event to the widget of hwnd at (x, y) of its PM coordinates, to the deepest
// child widget there (a native control's viewport), as the display would.
void sendMouse(QEvent::Type type, HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags)
{
    QWidget* top = widgetFor(hwnd);
    pmcore::Window* w = pmcore::findWindow(hwnd);
    if (!top || !w)
        return;
    POINTL d = pmcore::flipPoint(POINTL{x, y}, w->cy());
    QPoint local(d.x, d.y);
    // A child widget is chosen only if it belongs to this same PM window. A child that is a PM
    // window of its own is not entered: the test names that window directly.
    QWidget* target = top;
    if (QWidget* child = top->childAt(local); child && pmqt::windowOfWidget(child) == hwnd)
        target = child;
    QPoint targetPos = target == top ? local : target->mapFrom(top, local);
    // Qt wants the global position too, so the point goes through the desktop's PM coordinates and
    // is flipped with the desktop's height.
    POINTL desk = pmcore::mapPoint(hwnd, HWND_DESKTOP, POINTL{x, y});
    POINTL g = pmcore::flipPoint(desk, pmcore::desktopWindow().cy());
    Qt::MouseButton b = qtButton(button);
    SeamState& s = seam();
    // Qt's set of buttons describes the state after the event: a press already includes its
    // button, a release no longer does.
    if (type == QEvent::MouseButtonPress)
        s.buttons |= b;
    else if (type == QEvent::MouseButtonRelease)
        s.buttons &= ~Qt::MouseButtons(b);
    QMouseEvent e(type, QPointF(targetPos), QPointF(g.x, g.y), b, s.buttons,
                  pmqt::modifiersFromKc(keyFlags));
    // The virtual time is stamped on the event, so the time between clicks is what the test made
    // it, not how fast it ran.
    e.setTimestamp(quint64(pmcore::clockMs()));
    QCoreApplication::sendEvent(target, &e);
}

QWidget* keyTarget()
{
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // With no focus window the keys go to the active one; with neither, the test fails and sendKey
    // drops the key.
    if (!focus)
        focus = WinQueryActiveWindow(HWND_DESKTOP);
    if (!focus) {
        ADD_FAILURE() << "a key was typed with no focus window";
        return nullptr;
    }
    // Qt hands a widget's keys to its focus proxy (the editor inside a multi-line field).
    QWidget* target = pmqt::nativeWidget(focus);
    while (target && target->focusProxy())
        target = target->focusProxy();
    return target;
}

void sendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, const QString& text)
{
    QWidget* target = keyTarget();
    if (!target)
        return;
    QKeyEvent e(type, qtKey, mods, text);
    e.setTimestamp(quint64(pmcore::clockMs()));
    QCoreApplication::sendEvent(target, &e);
}

}  // namespace

Layer start()
{
    // The 0 keeps a platform already set in the environment. Qt reads the variable when its
    // application object is made, so it is set before the layer starts.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SeamState& s = seam();
    s = SeamState{};
    s.running = true;
    // The fields run hours, minutes, seconds, hundredths, day, month, year, so a test begins at
    // the same nine o'clock on any machine.
    pmcore::setVirtualClock(DATETIME{9, 0, 0, 0, 15, 1, 2024, 0, 1});
    pmcore::setModalObserver(&observer());
    pmcore::setServiceObserver(&observer());
    pmcore::setIdleHook(&onLoopIdle);
    Layer layer;
    layer.hab = WinInitialize(0);
    layer.hmq = WinCreateMsgQueue(layer.hab, 0);
    return layer;
}

void stop()
{
    SeamState& s = seam();
    // A handler left over means an expected modal loop never opened, so it fails the test; the
    // same goes for idle steps.
    if (!s.handlers.empty())
        ADD_FAILURE() << s.handlers.size() << " modal handler(s) were never called";
    if (!s.idleSteps.empty())
        ADD_FAILURE() << s.idleSteps.size() << " idle step(s) were never run";
    WinDestroyMsgQueue(1);
    WinTerminate(1);
    // Widgets deleted later go now, before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The hooks come off only after the teardown, so what happens during it is still observed.
    pmcore::setModalObserver(nullptr);
    pmcore::setServiceObserver(nullptr);
    pmcore::setIdleHook(nullptr);
    // Ends a refusal set by refuseWindowsOfClass, which would otherwise carry over into the next
    // test.
    pmcore::refusedWindowClass.clear();
    pmcore::setRealClock();
    // References handed out by messageBoxes, beeps or alarms stay valid but are empty from here
    // on; copy what is needed before stopping.
    s = SeamState{};
}

bool runUntilIdle()
{
    // Bounds the loop, since a window that keeps posting messages to itself would never let it
    // end.
    for (int guard = 0; guard < 100000; ++guard) {
        pmcore::processPendingEvents();
        QMSG m;
        // The false only looks at the message without removing it, so that a WM_QUIT can be left
        // in the queue; any other message is really taken below.
        if (!pmcore::takeMessage(m, NULLHANDLE, 0, 0, false)) {
            // What the last pass left for the next one (a zero timer, as the post of a
            // window's WM_APPEARED after its picture) runs before the queue counts as idle.
            pmcore::processPendingEvents();
            if (!pmcore::takeMessage(m, NULLHANDLE, 0, 0, false))
                return false;
        }
        if (m.msg == WM_QUIT)
            return true;
        pmcore::takeMessage(m);
        pmcore::dispatchMessage(m);
    }
    ADD_FAILURE() << "the queue never became idle (a window that is always invalid?)";
    return false;
}

void setClock(USHORT year, UCHAR month, UCHAR day, UCHAR hours, UCHAR minutes, UCHAR seconds,
              UCHAR hundredths)
{
    // Sets the time without running the timers it passes over; advance is the one that fires them.
    pmcore::setVirtualClock(DATETIME{hours, minutes, seconds, hundredths, day, month, year, 0, 0});
}

void advance(ULONG ms)
{
    // Time moves from one due timer to the next, so each handler sees the clock at its own due
    // time. With a repeating 400 ms timer, advance(1000) stops at 400 and 800 and then covers the
    // last 200.
    int64_t target = pmcore::clockMs() + ms;
    for (;;) {
        // A negative value means that no timer is set.
        int64_t due = pmcore::nextTimerDue();
        if (due < 0 || due > target)
            break;
        // A timer already due needs no step of the clock, only a run of the queue.
        if (due > pmcore::clockMs())
            pmcore::advanceVirtualClock(due - pmcore::clockMs());
        if (runUntilIdle())
            return;  // WM_QUIT waits for the program's loop
    }
    pmcore::advanceVirtualClock(target - pmcore::clockMs());
    runUntilIdle();
}

void whenIdle(std::function<void()> step)
{
    seam().idleSteps.push_back(std::move(step));
}

void onModal(ModalHandler handler)
{
    // Handlers are used in the order they were queued, one for each modal loop other than a menu.
    seam().handlers.push_back(std::move(handler));
}

void clearModalHandlers()
{
    // Handlers dropped here no longer count as uncalled when stop checks.
    seam().handlers.clear();
}

size_t pendingModalHandlers()
{
    return seam().handlers.size();
}

const std::vector<MessageBoxRecord>& messageBoxes()
{
    return seam().boxes;
}

void press(HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags)
{
    sendMouse(QEvent::MouseButtonPress, hwnd, button, x, y, keyFlags);
}

void release(HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags)
{
    sendMouse(QEvent::MouseButtonRelease, hwnd, button, x, y, keyFlags);
}

void move(HWND hwnd, LONG x, LONG y, USHORT keyFlags)
{
    // Button 0 becomes NoButton, as no button changes in a move; those still held come from the
    // shared state.
    sendMouse(QEvent::MouseMove, hwnd, 0, x, y, keyFlags);
}

void click(HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags)
{
    press(hwnd, button, x, y, keyFlags);
    release(hwnd, button, x, y, keyFlags);
}

void doubleClick(HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags)
{
    // The clock does not move between the two clicks, so they carry the same time and can count as
    // a double click.
    click(hwnd, button, x, y, keyFlags);
    click(hwnd, button, x, y, keyFlags);
}

void drag(HWND hwnd, int button, LONG x0, LONG y0, LONG x1, LONG y1)
{
    press(hwnd, button, x0, y0);
    const int steps = 4;
    // Multiplying before dividing makes the last move land exactly on the end: from 0 to 10 the
    // moves go to 2, 5, 7 and 10.
    for (int i = 1; i <= steps; ++i)
        move(hwnd, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    release(hwnd, button, x1, y1);
}

void clickControl(HWND parent, ULONG id)
{
    HWND control = WinWindowFromID(parent, id);
    if (!control) {
        ADD_FAILURE() << "no control " << id << " in window " << parent;
        return;
    }
    RECTL r;
    WinQueryWindowRect(control, &r);
    click(control, 1, r.xRight / 2, r.yTop / 2);
}

void key(USHORT vkey, USHORT keyFlags)
{
    int qtKey = pmqt::qtKeyFromVk(vkey);
    Qt::KeyboardModifiers mods = pmqt::modifiersFromKc(keyFlags);
    // Only the space and the enter keys carry text here; characters are better sent through type.
    QString text;
    if (vkey == VK_SPACE)
        text = " ";
    else if (vkey == VK_NEWLINE || vkey == VK_ENTER)
        text = "\r";
    sendKey(QEvent::KeyPress, qtKey, mods, text);
    sendKey(QEvent::KeyRelease, qtKey, mods, text);
}

void type(const std::string& text)
{
    // One key a character, as a keyboard or an input method gives it: a character outside the
    // Basic Multilingual Plane comes as one key whose text holds both of its UTF-16 units.
    const QString all = QString::fromUtf8(text.data(), int(text.size()));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        // A high surrogate is taken together with the unit after it, and i then skips that unit: a
        // letter followed by an emoji is three units but two keys.
        const qsizetype units = c.isHighSurrogate() && i + 1 < all.size() ? 2 : 1;
        const QString typed = all.mid(i, units);
        i += units - 1;
        // For 'c' this gives Key_A + 2, which is Key_C. The sums hold only for ASCII, so anything
        // above 0x7f is set to Key_unknown below and is known by its text alone.
        int qtKey = c.isLetter()  ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                    : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                    : c == ' '    ? int(Qt::Key_Space)
                                  : int(Qt::Key_unknown);
        if (c.unicode() > 0x7f)
            qtKey = Qt::Key_unknown;
        // Shift goes with capital letters only; a sign such as '!' comes without it.
        Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        sendKey(QEvent::KeyPress, qtKey, mods, typed);
        sendKey(QEvent::KeyRelease, qtKey, mods, typed);
    }
}

ULONG pixel(HWND hwnd, LONG x, LONG y)
{
    pmcore::Window* w = pmcore::findWindow(hwnd);
    if (!w) {
        ADD_FAILURE() << "no window " << hwnd;
        return 0;
    }
    // What is waiting to be painted is painted first, as it would be on the screen.
    WinUpdateWindow(hwnd);
    // Painting runs the program's own code, which may destroy the window, so it is looked up
    // again. A window gone gives 0, the same value as black.
    w = pmcore::findWindow(hwnd);
    return w ? pmcore::driver().pixel(*w, POINTL{x, y}) : 0;
}

std::vector<ULONG> grab(HWND hwnd, LONG* width, LONG* height)
{
    std::vector<ULONG> out;
    WinUpdateWindow(hwnd);
    QWidget* w = widgetFor(hwnd);
    if (!w)
        return out;
    // Format_RGB32 keeps 0xFF in its top byte, which the mask below removes. Rows come out top
    // first, so PM point (x, y) is at (height - 1 - y) * width + x.
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (width)
        *width = img.width();
    if (height)
        *height = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.push_back(ULONG(img.pixel(x, y) & 0xFFFFFF));
    return out;
}

namespace {

// Notes the watched widgets that have painted themselves, and which had when each was shown.
class DisplayWatch : public QObject {
public:
    std::set<QObject*> painted;
    // The set of widgets already painted at the moment this one was first shown; later shows do
    // not replace it.
    std::map<QObject*, std::set<QObject*>> paintedWhenShown;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted.insert(watched);
        else if (e->type() == QEvent::Show && !paintedWhenShown.count(watched))
            paintedWhenShown[watched] = painted;
        // Returning false passes the event on, so the widget still paints and shows as usual.
        return false;
    }
};

DisplayWatch& displayWatch()
{
    static DisplayWatch* watch = new DisplayWatch;  // lives as long as the widgets it watches
    return *watch;
}

}  // namespace

void watchDisplay(HWND hwnd)
{
    if (QWidget* w = widgetFor(hwnd)) {
        // Old notes are dropped, so watching a window again starts afresh; installing the same
        // filter twice does not double it. Watch before the window is shown, or its first show is
        // missed.
        displayWatch().painted.erase(w);
        displayWatch().paintedWhenShown.erase(w);
        w->installEventFilter(&displayWatch());
    }
}

bool shownOnDisplay(HWND hwnd)
{
    QWidget* w = widgetFor(hwnd);
    return w && displayWatch().painted.count(w) != 0;
}

bool shownOnDisplayBefore(HWND earlier, HWND later)
{
    QWidget* e = widgetFor(earlier);
    QWidget* l = widgetFor(later);
    const auto& shown = displayWatch().paintedWhenShown;
    // Both windows must be watched: an unwatched one never enters these notes, and the answer is
    // then false.
    auto it = l ? shown.find(l) : shown.end();
    return e && it != shown.end() && it->second.count(e) != 0;
}

const std::vector<BeepRecord>& beeps()
{
    return seam().beeps;
}

void refuseWindowsOfClass(PCSZ className)
{
    // A null name lifts the refusal.
    pmcore::refusedWindowClass = className ? className : "";
}

const std::vector<ULONG>& alarms()
{
    return seam().alarms;
}

}  // namespace pmtest
