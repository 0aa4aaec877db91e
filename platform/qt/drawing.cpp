// The Qt driver's drawing: the primitives of the core written into a window's backing image,
// opaque fills straight into its pixels, the rest through one painter per paint.
#include <QPainterPath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

#include "platform/qt/driver_private.h"

namespace pmqt {

namespace {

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

QRegion toQRegion(const pmcore::Region& clip, LONG height)
{
    QRegion r;
    for (const RECTL& rc : clip.rects())
        r += toQRect(rc, height);
    return r;
}

// Sets the painter's clip to the window's region (a single rectangle as a rectangle, which Qt
// clips the same way without building a region).
void setClip(QPainter& p, const pmcore::Region& clip, LONG height)
{
    if (clip.rects().size() == 1)
        p.setClipRect(toQRect(clip.rects().front(), height));
    else
        p.setClipRegion(toQRegion(clip, height));
}

}  // namespace

void PmWidget::fillUnwritten(const QRect& area)
{
    if (unwritten_.isEmpty() || !unwritten_.intersects(area))
        return;
    const QRegion now = unwritten_.intersected(area);
    uchar* bits = backing.bits();
    const qsizetype stride = backing.bytesPerLine();
    for (const QRect& q : now)
        for (int y = q.top(); y <= q.bottom(); ++y)
            fillPixels(reinterpret_cast<QRgb*>(bits + y * stride) + q.left(), q.width(),
                       background);
    unwritten_ -= now;
}

QImage* QtDriver::image(Window& w)
{
    WidgetRecord* r = recordOf(w);
    if (!r || !r->drawn)
        return nullptr;
    r->drawn->ensureBacking();
    if (r->drawn->backing.isNull())
        return nullptr;
    return &r->drawn->backing;
}

// The backing of a drawing that may blend with the pixels inside clip, those pixels all
// holding a colour.
QImage* QtDriver::imageToDrawOn(Window& w, const pmcore::Region& clip)
{
    QImage* img = image(w);
    if (img)
        recordOf(w)->drawn->fillUnwritten(toQRect(clip.bounds(), w.cy()));
    return img;
}

void QtDriver::fillRect(Window& w, const pmcore::Region& clip, const RECTL& rc, ULONG rgb)
{
    QImage* img = image(w);
    if (!img)
        return;
    // A fill of all of the window is its background (see PmWidget::background).
    if (rc.xLeft <= 0 && rc.yBottom <= 0 && rc.xRight >= w.cx() && rc.yTop >= w.cy())
        recordOf(w)->drawn->background = 0xff000000u | rgb;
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
            recordOf(w)->drawn->takeUnwritten(q);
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
    recordOf(w)->drawn->fillUnwritten(toQRect(clip.bounds(), w.cy()));
    applyFills();
    std::optional<QPainter> own;
    QPainter& p = painterFor(img, own);
    setClip(p, clip, w.cy());
    p.fillRect(toQRect(rc, w.cy()), toQColor(rgb));
}

void QtDriver::drawLine(Window& w, const pmcore::Region& clip, POINTL from, POINTL to, ULONG rgb)
{
    if (from.x == to.x || from.y == to.y) {
        // A horizontal or vertical line is the rectangle of its pixels, both ends included.
        fillRect(w, clip,
                 RECTL{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                       std::max(from.y, to.y) + 1},
                 rgb);
        return;
    }
    QImage* img = imageToDrawOn(w, clip);
    if (!img)
        return;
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

void QtDriver::fillPolygons(Window& w, const pmcore::Region& clip,
                            const std::vector<std::vector<POINTL>>& polygons, bool winding,
                            ULONG rgb)
{
    QImage* img = imageToDrawOn(w, clip);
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

void QtDriver::drawText(Window& w, const pmcore::Region& clip, const pmcore::FontSpec& font, LONG x,
                        LONG baseline, const std::string& text, ULONG rgb, bool underline,
                        bool strikeout)
{
    if (text.empty() || clip.empty())
        return;
    QImage* img = imageToDrawOn(w, clip);
    if (!img)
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

ULONG QtDriver::pixel(Window& w, POINTL pt)
{
    QImage* img = image(w);
    if (!img)
        return 0;
    if (paint_.image == img)
        applyFills();
    QPoint q = toQPoint(pt, w.cy());
    if (!img->rect().contains(q))
        return 0;
    recordOf(w)->drawn->fillUnwritten(QRect(q, QSize(1, 1)));
    return ULONG(img->pixel(q) & 0xFFFFFF);
}

void QtDriver::flush(Window& w, const RECTL& area)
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

// The open paint's fills, row by row from the top: each row's pixels are written while
// the row is at hand, and in the order the fills came, so that each pixel ends as if they
// had been written one after another. (Fill after fill down the columns of a window's grid
// lines and box edges touches a memory page per row each time.)
void QtDriver::applyFills()
{
    std::vector<PendingFill>& fills = paint_.fills;
    if (fills.empty())
        return;
    std::vector<size_t> byTop(fills.size());
    for (size_t i = 0; i < byTop.size(); ++i)
        byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return fills[a].rect.top() < fills[b].rect.top(); });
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
            active.insert(std::lower_bound(active.begin(), active.end(), byTop[next]), byTop[next]);
        uchar* row = bits + y * stride;
        for (size_t i : active) {
            const QRect& q = fills[i].rect;
            fillPixels(reinterpret_cast<QRgb*>(row) + q.left(), q.width(), fills[i].value);
        }
    }
    fills.clear();
}

void QtDriver::beginPaint(Window& w)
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

void QtDriver::endPaint(Window& w)
{
    if (paint_.image && paint_.hwnd == w.hwnd && --paint_.depth == 0)
        closePaint();
}

// The painter of the open paint when it draws on img, else one for this drawing alone (Qt
// lets only one painter at a time draw on an image).
QPainter& QtDriver::painterFor(QImage* img, std::optional<QPainter>& own)
{
    if (paint_.image == img)
        return paint_.painter;
    own.emplace(img);
    return *own;
}

void QtDriver::closePaint()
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

// The widget shows its backing as painted so far, a paint still open or not (a grab from
// inside a window procedure's paint).
void applyOpenPaintFills()
{
    if (theDriver)
        theDriver->applyFills();
}

}  // namespace pmqt
