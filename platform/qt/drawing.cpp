// The Qt driver's drawing: the primitives of the core written into a window's backing image,
// opaque fills straight into its pixels, the rest through one painter per paint.
#include <QPainterPath>

#include <algorithm>

#include "platform/qt/driver_private.h"

namespace pmqt {

namespace {

QRegion toQRegion(const pmcore::Region& clip, LONG height)
{
    QRegion r;
    for (const RECTL& rc : clip.rects())
        r += toQRect(rc, height);
    return r;
}

}  // namespace

QtDriver::Target QtDriver::target(Window& w)
{
    WidgetRecord* r = recordOf(w);
    if (!r || !r->drawn)
        return {};
    PmWidget* top = r->drawn->owner();
    if (top->unsettled())
        top->settleLayout();
    if (top->backing.isNull() || r->drawn->visible().isEmpty())
        return {};
    if (paint_.image != &top->backing)
        top->beforeWriting(r->drawn->visible().boundingRect());
    return Target{r->drawn, top, &top->backing, r->drawn->offset()};
}

// The target of a drawing that may blend with the pixels inside clip, those pixels all
// holding a colour.
QtDriver::Target QtDriver::targetToDrawOn(Window& w, const pmcore::Region& clip)
{
    Target t = target(w);
    if (t.image)
        t.owner->fillUnwritten(toQRect(clip.bounds(), w.cy()).translated(t.offset),
                               t.widget->visible(), t.widget->background);
    return t;
}

void QtDriver::fillRect(Window& w, const pmcore::Region& clip, const RECTL& rc, ULONG rgb)
{
    Target t = target(w);
    if (!t.image)
        return;
    // A fill of all of the window is its background (see PmWidget::background).
    if (rc.xLeft <= 0 && rc.yBottom <= 0 && rc.xRight >= w.cx() && rc.yTop >= w.cy())
        t.widget->background = 0xff000000u | rgb;
    QImage* img = t.image;
    if (img->format() == QImage::Format_RGB32 ||
        img->format() == QImage::Format_ARGB32_Premultiplied) {
        // An opaque fill is the colour's pixels: write them straight into the image, clip
        // rectangle by clip rectangle and where the image shows the window, without the cost
        // of a painter and its clip (lines and box edges are most of the program's drawings).
        const QRgb value = 0xff000000u | rgb;
        uchar* bits = img->bits();
        const qsizetype stride = img->bytesPerLine();
        const QRegion& visible = t.widget->visible();
        for (const RECTL& c : clip.rects()) {
            RECTL part = pmcore::intersectRect(c, rc);
            if (pmcore::isEmptyRect(part))
                continue;
            const QRect inImage = toQRect(part, w.cy()).translated(t.offset);
            for (const QRect& shows : visible) {
                const QRect q = inImage.intersected(shows);
                if (q.isEmpty())
                    continue;
                t.owner->takeUnwritten(q);
                if (paint_.image == img) {
                    paint_.fills.push_back(PendingFill{q, value});
                    continue;
                }
                uchar* first = bits + q.left() * 4;
                for (int y = q.top(); y <= q.bottom(); ++y)
                    fillPixels(reinterpret_cast<QRgb*>(first + y * stride), q.width(), value);
            }
        }
        return;
    }
    t.owner->fillUnwritten(toQRect(clip.bounds(), w.cy()).translated(t.offset),
                           t.widget->visible(), t.widget->background);
    applyFills();
    std::optional<QPainter> own;
    QPainter& p = painterFor(t, clip, w.cy(), own);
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
    Target t = targetToDrawOn(w, clip);
    if (!t.image)
        return;
    std::optional<QPainter> own;
    applyFills();
    QPainter& p = painterFor(t, clip, w.cy(), own);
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
    Target t = targetToDrawOn(w, clip);
    if (!t.image)
        return;
    std::optional<QPainter> own;
    applyFills();
    QPainter& p = painterFor(t, clip, w.cy(), own);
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
    Target t = targetToDrawOn(w, clip);
    if (!t.image)
        return;
    applyFills();
    std::optional<QPainter> own;
    QPainter& p = painterFor(t, clip, w.cy(), own);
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
    Target t = target(w);
    if (!t.image)
        return 0;
    if (paint_.image == t.image)
        applyFills();
    QPoint q = toQPoint(pt, w.cy());
    if (!t.widget->visibleHere().contains(q))
        return 0;
    q += t.offset;
    t.owner->fillUnwritten(QRect(q, QSize(1, 1)), t.widget->visible(), t.widget->background);
    return ULONG(t.image->pixel(q) & 0xFFFFFF);
}

void QtDriver::flush(Window& w, const RECTL& area)
{
    WidgetRecord* r = recordOf(w);
    if (!r)
        return;
    QRect changed = pmcore::isEmptyRect(area) ? r->widget->rect() : toQRect(area, w.cy());
    // During a paint the changes are gathered and shown when it ends: Qt's update region
    // of many thin lines and boxes costs more to keep than the drawings themselves.
    if (r->drawn && paint_.widget == r->drawn) {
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
    Target t = target(w);
    if (!t.image)
        return;
    if (paint_.image == t.image) {
        // The window's paint again, or another window's inside it (a paint that updates a
        // second window of the same top-level window), whose drawings share the painter.
        if (paint_.hwnd == w.hwnd)
            ++paint_.depth;
        return;
    }
    // Another top-level window's paint is open: the second window's drawings make their own
    // painters.
    if (paint_.image || !paint_.painter.begin(t.image))
        return;
    paint_.image = t.image;
    paint_.widget = t.widget;
    paint_.offset = QPoint();
    paint_.hwnd = w.hwnd;
    paint_.depth = 1;
}

void QtDriver::endPaint(Window& w)
{
    if (paint_.image && paint_.hwnd == w.hwnd && --paint_.depth == 0)
        closePaint();
}

// The painter of the open paint when it draws on the target's image, else one for this drawing
// alone (Qt lets only one painter at a time draw on an image), placed at the window and
// clipped to clip where the image shows the window.
QPainter& QtDriver::painterFor(const Target& t, const pmcore::Region& clip, LONG height,
                               std::optional<QPainter>& own)
{
    QPainter* p = &paint_.painter;
    if (paint_.image != t.image) {
        own.emplace(t.image);
        p = &*own;
        p->translate(t.offset);
    } else if (paint_.offset != t.offset) {
        p->setTransform(QTransform::fromTranslate(t.offset.x(), t.offset.y()));
        paint_.offset = t.offset;
    }
    // A single rectangle as a rectangle, which Qt clips the same way without building a
    // region.
    const QRegion& visible = t.widget->visibleHere();
    if (clip.rects().size() == 1 && visible.rectCount() == 1)
        p->setClipRect(toQRect(clip.rects().front(), height).intersected(visible.boundingRect()));
    else
        p->setClipRegion(toQRegion(clip, height).intersected(visible));
    return *p;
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
    paint_.offset = QPoint();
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
