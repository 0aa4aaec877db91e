// The pixels of the windows: one image per top-level window, Qt's backing store of it, which
// its frame, the frame's client and every PM-drawn window inside it draw into, each in the part
// of it that shows the window (its layout), and which Qt gives the display.
#include <QBackingStore>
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

// The owners whose image is Qt's store.
std::vector<PmWidget*>& storeOwners()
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

// A native control that Qt paints every pixel of, as it says of a widget that fills its
// background with an opaque brush or paints all of it itself: Qt then paints nothing of the
// parent beneath it, and the parent's drawings never show there.
bool paintedWhole(const QWidget* w)
{
    if (w->testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    if (!w->autoFillBackground())
        return false;
    const QBrush& brush = w->palette().brush(w->backgroundRole());
    return brush.style() != Qt::NoBrush && brush.isOpaque();
}

// A window in front of the parent's pixels beneath it: a PM-drawn one, which draws them
// itself, or a native control Qt paints whole.
bool covers(QObject* o)
{
    if (!o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    return !w->isHidden() && !w->isWindow() && (drawnWidget(w) || paintedWhole(w));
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
        if (covers(o)) {
            auto* c = static_cast<QWidget*>(o);
            r -= shapeOf(c).translated(at + c->pos());
        }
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
            if (covers(*it)) {
                auto* s = static_cast<QWidget*>(*it);
                r -= shapeOf(s).translated(parentAt + s->pos());
            }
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
    std::erase(storeOwners(), widget);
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

namespace {

// Whether a native control (a widget Qt paints) is inside w, through PM-drawn windows, that
// Qt paints over what its parent shows beneath it.
bool nativeControlInside(const QWidget* w)
{
    for (const QObject* o : w->children()) {
        if (!o->isWidgetType())
            continue;
        auto* c = static_cast<const QWidget*>(o);
        if (c->isWindow())
            continue;
        if (dynamic_cast<const PmWidget*>(c)) {
            if (nativeControlInside(c))
                return true;
            continue;
        }
        if (!paintedWhole(c))
            return true;
        // Qt paints the control whole, its own widgets with it; of what is inside, only the
        // PM-drawn windows are the layer's.
        bool inside = false;
        forEachDrawnInside(const_cast<QWidget*>(c),
                           [&inside](PmWidget* d) { inside = inside || nativeControlInside(d); });
        if (inside)
            return true;
    }
    return false;
}

}  // namespace

void PmWidget::nativeControlsChanged()
{
    const bool now = nativeControlInside(this);
    if (now == nativeControlInside_)
        return;
    nativeControlInside_ = now;
    backingStale_ = true;
}

bool PmWidget::keepsOwnImage() const
{
    // Qt scales a high-density window's pixels into its store, clears a translucent window's
    // store before each paint, and on other platforms may hand the display one buffer while
    // the next is painted. And Qt paints a native control, each time, over what its parent
    // shows beneath it, which a store the control itself was painted into no longer holds
    // (unless Qt paints the control whole: then the parent's pixels never show there).
    // An owner that is no top-level window of Qt's (an object window, inside the holder
    // that is never shown) has no store at all.
    static const bool platformSwaps =
        QGuiApplication::platformName() != QLatin1String("xcb") && !offscreenPlatform();
    return platformSwaps || !isWindow() || nativeControlInside_ || devicePixelRatio() != 1.0 ||
           testAttribute(Qt::WA_TranslucentBackground);
}

namespace {

// The serial number of an image's pixels: the high half of its cache key (the low half counts
// the writes through it), new with every image Qt makes.
qint64 serialOf(const QImage& image)
{
    return image.cacheKey() >> 32;
}

}  // namespace

QImage* PmWidget::qtStoreImage() const
{
    QBackingStore* store = backingStore();
    if (!store || store->size().isEmpty())
        return nullptr;
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    return static_cast<QImage*>(device);
}

bool PmWidget::storeLost() const
{
    if (!storeBits_)
        return false;
    const QImage* now = qtStoreImage();
    return !now || serialOf(*now) != storeSerial_ || now->constBits() != storeBits_ ||
           now->size() != backing.size() || now->bytesPerLine() != backing.bytesPerLine();
}

// Qt's store of the window at this size, made now when the window has none yet (Qt would make
// it as the window is first shown), as an image over its memory; a null image when Qt keeps
// none of 32-bit pixels.
QImage PmWidget::sizedStore(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    QBackingStore* store = backingStore();
    if (!store)
        return QImage();
    const QSize size(width, height);
    if (store->size() != size)
        store->resize(size);
    const QImage* image = qtStoreImage();
    if (!image || image->size() != size || image->depth() != 32)
        return QImage();
    // Over the store's pixels without a share in them: a write through an image that shares
    // them would make Qt's image a copy of its own.
    return QImage(const_cast<uchar*>(image->constBits()), width, height, image->bytesPerLine(),
                  image->format());
}

void PmWidget::beforeWriting(const QRect& area)
{
    if (!storeBits_)
        return;
    if (QBackingStore* store = backingStore()) {
        store->beginPaint(QRegion(area));
        store->endPaint();
    }
}

void PmWidget::ensureBacking()
{
    // Every drawing asks: only a resize since the last one, or a store Qt made anew, has
    // anything to do.
    const bool lost = storeLost();
    if (!backingStale_ && !lost)
        return;
    if (owner() != this) {
        // Inside another top-level window now: its pixels are in that window's image.
        backing = QImage();
        storeBits_ = nullptr;
        unwritten_ = QRegion();
        backingWindowHeight_ = 0;
        return;
    }
    if (lost) {
        // What the image showed went with Qt's old store: every window inside paints again.
        backing = QImage();
        storeBits_ = nullptr;
        unwritten_ = QRegion();
        laidOutIn_ = nullptr;
        forEachDrawnInside(this, [](PmWidget* w) { w->laidOutIn_ = nullptr; });
        layoutChanged();
    }
    backingStale_ = false;
    const LONG windowWidth = windowWidth_, windowHeight = windowHeight_;
    const bool own = keepsOwnImage();
    int width, height;
    if (own) {
        QSize desktop = QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->virtualGeometry().size()
                            : QSize(1024, 768);
        width = int(std::clamp<LONG>(windowWidth, 0, std::max(desktop.width(), 1)));
        height = int(std::clamp<LONG>(windowHeight, 0, std::max(desktop.height(), 1)));
    } else {
        // Qt's store is as large as the widget, which is as large as the window, or as the
        // desktop where the window is larger (placeWidget).
        width = this->width();
        height = this->height();
    }
    LONG oldWindowHeight = backingWindowHeight_;
    backingWindowHeight_ = windowHeight;
    if (backing.width() == width && backing.height() == height &&
        oldWindowHeight == windowHeight && (own == !storeBits_ || backing.isNull()))
        return;
    layoutChanged();
    // The pixels keep their PM coordinates: the old image's rows move down by as much as the
    // window has grown, since the image holds the window's top rows. Only those written come
    // along.
    const int down = clampToQt(int64_t(windowHeight) - oldWindowHeight);
    QRegion kept;
    if (!backing.isNull() && width > 0 && height > 0) {
        kept = QRegion(backing.rect()).subtracted(unwritten_);
        kept.translate(0, down);
        kept &= QRect(0, 0, width, height);
    }
    // Qt sizes its store anew in the same memory: what is kept is taken out of it first.
    QImage from = std::move(backing);
    QPoint fromAt;
    if (storeBits_ && !kept.isEmpty()) {
        const QRect taken = kept.boundingRect().translated(0, -down);
        QImage saved = newBacking(taken.width(), taken.height());
        for (int y = 0; y < taken.height(); ++y)
            std::memcpy(saved.scanLine(y), from.constScanLine(taken.top() + y) + taken.left() * 4,
                        size_t(taken.width()) * 4);
        from = std::move(saved);
        fromAt = taken.topLeft();
    }
    storeBits_ = nullptr;
    QImage next = own ? QImage() : sizedStore(width, height);
    if (!next.isNull()) {
        storeBits_ = next.constBits();
        storeSerial_ = serialOf(*qtStoreImage());
        if (std::find(storeOwners().begin(), storeOwners().end(), this) == storeOwners().end())
            storeOwners().push_back(this);
    } else
        next = newBacking(width, height);
    for (const QRect& part : kept) {
        const int bytes = part.width() * 4;
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(next.scanLine(y) + part.left() * 4,
                        from.constScanLine(y - down - fromAt.y()) + (part.left() - fromAt.x()) * 4,
                        size_t(bytes));
    }
    backing = std::move(next);
    unwritten_ = QRegion(backing.rect()).subtracted(kept);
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
    if (!unsettled())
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
    // A store Qt made anew since (a window it made again, or sized itself) is painted again.
    for (PmWidget* owner : storeOwners())
        if (owner->storeLost())
            owner->layoutChanged();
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
    if (auto* top = dynamic_cast<PmWidget*>(widget->window())) {
        if (!drawnWidget(widget))
            top->nativeControlsChanged();
        top->layoutChanged();
    }
}

}  // namespace pmqt
