// WinTrackRect: an outline on the screen follows the pointer, inside a boundary, until a
// button is released (TRUE, the rectangle moved) or Escape cancels (FALSE); the arrow keys
// move it by the keyboard step and Enter ends it as a release does. The outline is a Qt
// rubber band; every pointer and key event of the program goes to the track while it runs.
#include "platform/qt/track.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>

#include "platform/core/driver.h"
#include "platform/core/flip.h"
#include "platform/core/modal.h"
#include "platform/core/window.h"

namespace pmqt {
namespace {

// Holds the band and the application-wide event filter for as long as it lives, and turns input
// into positions of the outline. Each position is worked out from the untouched start record and
// the total displacement, not from the previous position, so snapping and clamping never add up
// over many moves.
class Tracker : public QObject {
public:
    Tracker(TRACKINFO& info, pmcore::ModalLoop& loop) : info_(info), start_(info), loop_(loop)
    {
        // Read before the first showRect, which flips the rectangle with this height.
        screenHeight_ = pmcore::driver().screenRect().yTop;
        origin_ = pmcore::driver().pointerPos();
        band_ = new QRubberBand(QRubberBand::Rectangle);
        band_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        showRect(info_.rclTrack);
        band_->show();
        // A filter on the application object sees events before the widgets they are meant for, so
        // the track needs neither focus nor a mouse grab by the band.
        qApp->installEventFilter(this);
    }
    ~Tracker() override
    {
        qApp->removeEventFilter(this);
        delete band_;
    }
    POINTL origin() const { return origin_; }
    LONG screenHeight() const { return screenHeight_; }

    // Returning true consumes the event. Whatever is not listed, such as paint and timer events,
    // passes through, so windows go on repainting during a track.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            follow(m->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(event);
            // The release can come at a place no move event reported, so its own position is
            // applied before the track ends.
            follow(m->globalPosition().toPoint());
            finish(TRUE);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::KeyPress:
            onKey(static_cast<QKeyEvent*>(event));
            return true;
        default:
            return false;
        }
    }

private:
    void showRect(const RECTL& r)
    {
        pmcore::DisplayRect d = pmcore::flipRect(r, screenHeight_);
        // An outline with no width or height still gets one pixel, so the band has something to
        // show.
        band_->setGeometry(int(d.x), int(d.y), int(std::max<LONG>(d.width, 1)),
                           int(std::max<LONG>(d.height, 1)));
    }
    // The pointer at a display position: the outline moves by as much as the pointer has.
    void follow(QPoint global)
    {
        POINTL p = pmcore::flipPoint(POINTL{global.x(), global.y()}, screenHeight_);
        moveBy(p.x - origin_.x, p.y - origin_.y);
    }
    // dx and dy are totals since the track began, in PM directions. They are kept so that an arrow
    // key continues from where the pointer left the outline: after a pointer move of 10 to the
    // right, Left with a step of 4 asks for 6. The next pointer move replaces the total with the
    // pointer's own.
    void moveBy(LONG dx, LONG dy)
    {
        keyDx_ = dx;
        keyDy_ = dy;
        info_.rclTrack = trackedRect(start_, dx, dy);
        showRect(info_.rclTrack);
    }
    void onKey(QKeyEvent* k)
    {
        switch (k->key()) {
        case Qt::Key_Escape:
            info_.rclTrack = start_.rclTrack;
            finish(FALSE);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finish(TRUE);
            break;
        case Qt::Key_Left:
            // A keyboard step of zero or less counts as 1, so the arrows always move something.
            moveBy(keyDx_ - std::max<LONG>(start_.cxKeyboard, 1), keyDy_);
            break;
        case Qt::Key_Right:
            moveBy(keyDx_ + std::max<LONG>(start_.cxKeyboard, 1), keyDy_);
            break;
        case Qt::Key_Up:
            // Up adds, because y grows upwards in PM coordinates.
            moveBy(keyDx_, keyDy_ + std::max<LONG>(start_.cyKeyboard, 1));
            break;
        case Qt::Key_Down:
            moveBy(keyDx_, keyDy_ - std::max<LONG>(start_.cyKeyboard, 1));
            break;
        default:
            break;
        }
    }
    void finish(BOOL ok)
    {
        // Events can still reach the filter after the loop was told to end; the first result
        // stands.
        if (!loop_.ended)
            pmcore::endModalLoop(loop_, ok);
    }

    // The caller's working record, changed at every move; it must outlive the tracker.
    TRACKINFO& info_;
    const TRACKINFO start_;
    pmcore::ModalLoop& loop_;
    QRubberBand* band_ = nullptr;
    LONG screenHeight_ = 0;
    POINTL origin_{};
    LONG keyDx_ = 0;
    LONG keyDy_ = 0;
};

// Non-null only while WinTrackRect runs its modal loop.
Tracker*& currentTracker()
{
    static Tracker* tracker = nullptr;
    return tracker;
}

// Rounds down to a multiple of the grid, also below zero, where C++ division would round towards
// zero: with a grid of 4, 7 gives 4 and -5 gives -8. A grid of 1 or less means no snapping, which
// also keeps zero out of the division.
LONG snap(LONG v, LONG grid)
{
    if (grid <= 1)
        return v;
    LONG q = v / grid;
    if (v % grid != 0 && v < 0)
        --q;
    return q * grid;
}

}  // namespace

// Worked in 64 bits and held to LONG's range at the end, so that an outline at the end of the
// range (a frame placed there) overflows nothing.
RECTL trackedRect(const TRACKINFO& start, LONG dx, LONG dy)
{
    const RECTL& t = start.rclTrack;
    std::int64_t left = t.xLeft, bottom = t.yBottom, right = t.xRight, top = t.yTop;
    // The displacement is snapped, not the position: a left edge at 3 moved by 10 on a grid of 8
    // lands on 11.
    if (start.fs & TF_GRID) {
        dx = snap(dx, start.cxGrid);
        dy = snap(dy, start.cyGrid);
    }
    const RECTL& b = start.rclBoundary;
    // An empty or inverted boundary means no boundary.
    bool bounded = b.xRight > b.xLeft && b.yTop > b.yBottom;
    ULONG edges = start.fs & TF_MOVE;
    if (edges == TF_MOVE && bounded) {
        // The whole outline stays inside the boundary; one larger than it keeps its left or
        // bottom edge on the boundary's.
        std::int64_t w = right - left, h = top - bottom;
        std::int64_t x = left + dx, y = bottom + dy;
        // The order matters: the low edge is applied last and so wins. In a boundary from 0 to
        // 100, an outline 30 wide asked to x = 90 stops at 70; one 120 wide is first put at -20,
        // then at 0.
        x = std::min<std::int64_t>(x, b.xRight - w);
        x = std::max<std::int64_t>(x, b.xLeft);
        y = std::min<std::int64_t>(y, b.yTop - h);
        y = std::max<std::int64_t>(y, b.yBottom);
        return RECTL{heldToLong(x), heldToLong(y), heldToLong(x + w), heldToLong(y + h)};
    }
    if (edges & TF_LEFT)
        left += dx;
    if (edges & TF_RIGHT)
        right += dx;
    if (edges & TF_BOTTOM)
        bottom += dy;
    if (edges & TF_TOP)
        top += dy;
    std::int64_t minW = start.ptlMinTrackSize.x, minH = start.ptlMinTrackSize.y;
    std::int64_t maxW = start.ptlMaxTrackSize.x > 0 ? start.ptlMaxTrackSize.x : LONG(1) << 30;
    std::int64_t maxH = start.ptlMaxTrackSize.y > 0 ? start.ptlMaxTrackSize.y : LONG(1) << 30;
    // Brings the size into range by shifting the moving edge while the opposite one stays: left
    // 95, right 100 and a minimum of 10 put left at 90. A maximum below the minimum is raised to
    // it, since std::clamp requires ordered limits.
    auto limit = [](std::int64_t& moving, std::int64_t fixed, std::int64_t lo, std::int64_t hi,
                    bool movingIsLow) {
        std::int64_t size = movingIsLow ? fixed - moving : moving - fixed;
        size = std::clamp(size, lo, std::max(lo, hi));
        moving = movingIsLow ? fixed - size : fixed + size;
    };
    if (edges & TF_LEFT)
        limit(left, right, minW, maxW, true);
    else if (edges & TF_RIGHT)
        limit(right, left, minW, maxW, false);
    if (edges & TF_BOTTOM)
        limit(bottom, top, minH, maxH, true);
    else if (edges & TF_TOP)
        limit(top, bottom, minH, maxH, false);
    // Applied after the size limits, so the boundary wins over the minimum size.
    if (bounded) {
        left = std::max<std::int64_t>(left, b.xLeft);
        bottom = std::max<std::int64_t>(bottom, b.yBottom);
        right = std::min<std::int64_t>(right, b.xRight);
        top = std::min<std::int64_t>(top, b.yTop);
    }
    return RECTL{heldToLong(left), heldToLong(bottom), heldToLong(right), heldToLong(top)};
}

bool trackRunning()
{
    return currentTracker() != nullptr;
}

// Sends synthetic events through the application's filter, so they take the same path as real
// input. The displacement counts from the pointer's place when the track began.
void answerTrack(bool cancel, LONG dx, LONG dy)
{
    Tracker* t = currentTracker();
    if (!t)
        return;
    QWidget* target = QApplication::activeWindow();
    // The filter consumes the events, so the target is only a widget to address them to.
    if (!target && !QApplication::topLevelWidgets().isEmpty())
        target = QApplication::topLevelWidgets().first();
    if (!target)
        return;
    if (cancel) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        return;
    }
    POINTL to =
        pmcore::flipPoint(POINTL{t->origin().x + dx, t->origin().y + dy}, t->screenHeight());
    QPointF global(to.x, to.y);
    QPointF local = target->mapFromGlobal(global);
    QMouseEvent moveEvent(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &moveEvent);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

}  // namespace pmqt

using namespace pmqt;

BOOL WinTrackRect(HWND parent, HPS, PTRACKINFO info)
{
    if (!info || !QCoreApplication::instance() || trackRunning())
        return FALSE;
    // The record is in the parent's coordinates; the outline works on the desktop's.
    POINTL offset{0, 0};
    if (parent && parent != HWND_DESKTOP)
        offset = pmcore::mapPoint(parent, HWND_DESKTOP, POINTL{0, 0});
    auto shift = [](RECTL& r, POINTL by, std::int64_t sign = 1) {
        r.xLeft = heldToLong(r.xLeft + sign * by.x);
        r.xRight = heldToLong(r.xRight + sign * by.x);
        r.yBottom = heldToLong(r.yBottom + sign * by.y);
        r.yTop = heldToLong(r.yTop + sign * by.y);
    };
    // Work goes on in a copy, so a cancelled track leaves the caller's record untouched.
    TRACKINFO desktopInfo = *info;
    shift(desktopInfo.rclTrack, offset);
    shift(desktopInfo.rclBoundary, offset);

    pmcore::ModalLoop loop;
    loop.kind = pmcore::ModalKind::Track;
    loop.style = info->fs;
    loop.data = &desktopInfo;
    loop.cancelResult = FALSE;
    ULONG result;
    {
        // The inner block removes the filter and the band before the result is handed back.
        Tracker tracker(desktopInfo, loop);
        currentTracker() = &tracker;
        result = pmcore::runModalLoop(loop);
        currentTracker() = nullptr;
    }
    if (!result)
        return FALSE;
    // Back to the parent's coordinates: with the parent at x = 200, a left edge of 10 is tracked
    // as 210, and 215 returns as 15.
    shift(desktopInfo.rclTrack, offset, -1);
    info->rclTrack = desktopInfo.rclTrack;
    return TRUE;
}
