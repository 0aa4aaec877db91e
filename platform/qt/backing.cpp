// The pixels of the windows: one image per top-level window, which its frame, the frame's
// client and every PM-drawn window inside it draw into, each in the part of it that shows the
// window (its layout), and which their widgets show.
#include <QGuiApplication>
#include <QScreen>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/mman.h>

#include "platform/qt/driver_private.h"

namespace pmqt {

namespace {

// The owners whose layout changed since it was last settled.
std::vector<PmWidget*>& staleOwners()
{
    static std::vector<PmWidget*> owners;
    return owners;
}

// A backing image of a window: a large one in memory mapped with its pages in place, since the
// first writes into a fresh image would otherwise stop at each of its pages (a frame's border
// alone touches every row), and a window's first paint is on the way to its first look.
QImage newBacking(int width, int height)
{
    constexpr size_t MappedFrom = 256 * 1024;
    const qsizetype stride = qsizetype(width) * 4;
    const size_t bytes = size_t(stride) * size_t(std::max(height, 0));
    if (width <= 0 || height <= 0 || bytes < MappedFrom)
        return QImage(width, height, QImage::Format_RGB32);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED)
        return QImage(width, height, QImage::Format_RGB32);
    // No child process needs the window's pixels; a fork would make each of these pages
    // copy-on-write for the program (the session bus is started through one when there is
    // none), and the next paint would stop at every page again.
    madvise(memory, bytes, MADV_DONTFORK);
    struct Mapping {
        void* memory;
        size_t bytes;
    };
    return QImage(
        static_cast<uchar*>(memory), width, height, stride, QImage::Format_RGB32,
        [](void* info) {
            auto* m = static_cast<Mapping*>(info);
            munmap(m->memory, m->bytes);
            delete m;
        },
        new Mapping{memory, bytes});
}

// The pixels a widget covers of its parent, in its own coordinates.
QRegion shapeOf(const QWidget* w)
{
    QRegion mask = w->mask();
    return mask.isEmpty() ? QRegion(w->rect()) : mask;
}

PmWidget* drawnWidget(QObject* o)
{
    return o->isWidgetType() ? dynamic_cast<PmWidget*>(o) : nullptr;
}

// Calls f on every PM-drawn widget inside w (through native ones too).
template <class F>
void forEachDrawnInside(QWidget* w, F&& f)
{
    for (QObject* o : w->children()) {
        if (!o->isWidgetType())
            continue;
        auto* c = static_cast<QWidget*>(o);
        if (c->isWindow())
            continue;  // a top-level window of its own
        if (PmWidget* d = drawnWidget(c))
            f(d);
        forEachDrawnInside(c, f);
    }
}

// The part of the owner's image (top's) that shows w, whose top left corner lies at at in it.
QRegion visibleIn(PmWidget* top, PmWidget* w, QPoint at)
{
    QRegion r = shapeOf(w).translated(at);
    for (QObject* o : w->children())
        if (PmWidget* c = drawnWidget(o); c && !c->isHidden() && !c->isWindow())
            r -= shapeOf(c).translated(at + c->pos());
    for (QWidget* c = w; c != top; c = c->parentWidget()) {
        if (c->isHidden())
            return QRegion();
        QWidget* parent = c->parentWidget();
        const QPoint parentAt = at - c->pos();
        r &= shapeOf(parent).translated(parentAt);
        // The PM-drawn windows in front of it: later among its parent's children.
        const QObjectList& siblings = parent->children();
        auto it = std::find(siblings.begin(), siblings.end(), c);
        for (++it; it != siblings.end(); ++it)
            if (PmWidget* s = drawnWidget(*it); s && !s->isHidden() && !s->isWindow())
                r -= shapeOf(s).translated(parentAt + s->pos());
        at = parentAt;
    }
    return r & top->backing.rect();
}

}  // namespace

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

void forgetLayoutOf(PmWidget* widget)
{
    std::erase(staleOwners(), widget);
}

void PmWidget::resizeBacking(LONG windowWidth, LONG windowHeight)
{
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    backingStale_ = true;
}

PmWidget* PmWidget::findOwner()
{
    PmWidget* top = dynamic_cast<PmWidget*>(window());
    return top ? top : this;
}

void PmWidget::forgetOwners()
{
    owner_ = nullptr;
    forgetOwnersInside(this);
}

void forgetOwnersInside(QWidget* widget)
{
    forEachDrawnInside(widget, [](PmWidget* w) { w->owner_ = nullptr; });
}

void PmWidget::ensureBacking()
{
    // Every drawing asks: only a resize since the last one has anything to do.
    if (!backingStale_)
        return;
    if (owner() != this) {
        // Inside another top-level window now: its pixels are in that window's image.
        backing = QImage();
        unwritten_ = QRegion();
        backingWindowHeight_ = 0;
        return;
    }
    backingStale_ = false;
    const LONG windowWidth = windowWidth_, windowHeight = windowHeight_;
    QSize desktop = QGuiApplication::primaryScreen()
                        ? QGuiApplication::primaryScreen()->virtualGeometry().size()
                        : QSize(1024, 768);
    int width = int(std::clamp<LONG>(windowWidth, 0, std::max(desktop.width(), 1)));
    int height = int(std::clamp<LONG>(windowHeight, 0, std::max(desktop.height(), 1)));
    LONG oldWindowHeight = backingWindowHeight_;
    backingWindowHeight_ = windowHeight;
    if (backing.width() == width && backing.height() == height && oldWindowHeight == windowHeight)
        return;
    layoutChanged();
    QImage next = newBacking(width, height);
    QRegion unwritten(next.rect());
    if (!backing.isNull() && width > 0 && height > 0) {
        // The pixels keep their PM coordinates: the old image's rows move down by as much as
        // the window has grown, since the image holds the window's top rows. Only those
        // written come along.
        const int down = clampToQt(int64_t(windowHeight) - oldWindowHeight);
        QRegion kept = QRegion(backing.rect()).subtracted(unwritten_);
        kept.translate(0, down);
        kept &= next.rect();
        for (const QRect& part : kept) {
            const int bytes = part.width() * 4;
            for (int y = part.top(); y <= part.bottom(); ++y)
                std::memcpy(next.scanLine(y) + part.left() * 4,
                            backing.constScanLine(y - down) + part.left() * 4, size_t(bytes));
        }
        unwritten -= kept;
    }
    backing = std::move(next);
    unwritten_ = unwritten;
}

void PmWidget::layoutChanged()
{
    PmWidget* top = owner();
    if (top->layoutStale_)
        return;
    top->layoutStale_ = true;
    staleOwners().push_back(top);
}

void PmWidget::settleLayout()
{
    PmWidget* top = owner();
    if (top != this) {
        top->settleLayout();
        return;
    }
    if (!layoutStale_ && !backingStale_)
        return;
    settleLayoutOf(this);
}

namespace {

// The windows invalidated by the layouts settled since the queue last painted them.
std::vector<HWND>& exposedWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

}  // namespace

void PmWidget::settleLayoutOf(PmWidget* top)
{
    top->ensureBacking();
    if (!top->layoutStale_)
        return;
    top->layoutStale_ = false;
    std::erase(staleOwners(), top);
    // The image's rows follow the window's lower left corner: as it grows, what was laid out
    // lies that much lower in the image.
    const int heightChange = clampToQt(int64_t(top->windowHeight_) - top->layoutHeight_);
    top->layoutHeight_ = top->windowHeight_;
    top->layOut(top, heightChange);
    forEachDrawnInside(top, [&](PmWidget* w) { w->layOut(top, heightChange); });
}

void PmWidget::layOut(PmWidget* top, int heightChange)
{
    const QPoint at = this == top ? QPoint(0, 0) : mapTo(top, QPoint(0, 0));
    QRegion now = visibleIn(top, this, at);
    // Measured from the image's bottom row, as the rows move.
    const QPoint lowerLeft(at.x(), clampToQt(int64_t(top->layoutHeight_) - at.y() - windowHeight_));
    QRegion exposed = now;
    if (laidOutIn_ == top && lowerLeft == lowerLeft_)
        exposed -= visible_.translated(0, heightChange);
    offset_ = at;
    visible_ = now;
    visibleHere_ = now.translated(-at);
    lowerLeft_ = lowerLeft;
    laidOutIn_ = top;
    if (exposed.isEmpty())
        return;
    // What the window shows there now was another window's, or its own at another place:
    // it paints it again.
    Window* w = pmcore::findWindow(hwnd_);
    if (!w)
        return;
    for (const QRect& q : exposed.translated(-at)) {
        RECTL rc = fromQRect(q, w->cy());
        WinInvalidateRect(hwnd_, &rc, FALSE);
    }
    exposedWindows().push_back(hwnd_);
}

void PmWidget::fillUnwritten(const QRect& area, const QRegion& within, QRgb colour)
{
    if (unwritten_.isEmpty() || !unwritten_.intersects(area))
        return;
    const QRegion now = unwritten_.intersected(area).intersected(within);
    uchar* bits = backing.bits();
    const qsizetype stride = backing.bytesPerLine();
    for (const QRect& q : now)
        for (int y = q.top(); y <= q.bottom(); ++y)
            fillPixels(reinterpret_cast<QRgb*>(bits + y * stride) + q.left(), q.width(), colour);
    unwritten_ -= now;
}

void settleLayouts()
{
    while (!staleOwners().empty())
        staleOwners().back()->settleLayout();
    // Painted now, before the display is given the pixels Qt shows of them: they would show
    // what another window left there until the queue's next WM_PAINT.
    std::vector<HWND> exposed;
    exposed.swap(exposedWindows());
    for (HWND hwnd : exposed)
        WinUpdateWindow(hwnd);
}

void layoutChangedAt(QWidget* widget)
{
    if (!widget)
        return;
    if (auto* top = dynamic_cast<PmWidget*>(widget->window()))
        top->layoutChanged();
}

}  // namespace pmqt
