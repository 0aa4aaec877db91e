// The icon the window manager shows for a top-level window.
#include "platform/qt/window_icon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/qt/display_flush.h"

namespace pmqt {

namespace {

// Calls f(size, pixels) for each of the icon's pictures, drawn when the program was built: the
// same pixels as drawing its SVG document here would give, without an SVG renderer in the
// program. Each is size x size premultiplied ARGB pixels.
template <class F>
void forEachPicture(const QByteArray& pictures, F&& f)
{
    const auto* at = reinterpret_cast<const uchar*>(pictures.constData());
    const uchar* end = at + pictures.size();
    while (end - at >= 4) {
        const int size = int(quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | at[3]);
        at += 4;
        if (size <= 0 || size > 4096 || end - at < qsizetype(size) * size * 4)
            break;
        f(size, at);
        at += qsizetype(size) * size * 4;
    }
}

QImage pictureAt(int size, const uchar* pixels)
{
    return QImage(pixels, size, size, size * 4, QImage::Format_ARGB32_Premultiplied);
}

// The pictures as the window's _NET_WM_ICON (EWMH), where the window manager takes it from:
// for each size its width, its height and its rows of pixels, not premultiplied, as 32-bit
// numbers. Set straight on the X window, so that nothing of them stays in the program (Qt keeps
// the icon it is given, every size of it, for as long as the window lives). The X window stays
// the widget's: the layer changes a window's kind, which has Qt make it anew, only before the
// window is first shown. False when the program is not on X or the property would be larger
// than X takes in one request.
bool setOnX(QWidget* wd, const QByteArray& pictures)
{
    xcb_connection_t* c = xConnection();
    if (!c || !wd->internalWinId())
        return false;
    std::vector<uint32_t> property;
    forEachPicture(pictures, [&](int size, const uchar* pixels) {
        // Qt's own conversion, which gives the window manager the pixels Qt would.
        const QImage plain = pictureAt(size, pixels).convertToFormat(QImage::Format_ARGB32);
        property.push_back(uint32_t(size));
        property.push_back(uint32_t(size));
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(plain.constScanLine(y));
            property.insert(property.end(), row, row + size);
        }
    });
    // The request's own header is six units of four bytes.
    if (property.empty() || property.size() + 6 > xcb_get_maximum_request_length(c))
        return false;
    const xcb_atom_t name = internAtom(c, "_NET_WM_ICON");
    if (name == XCB_ATOM_NONE)
        return false;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(wd->internalWinId()), name,
                        XCB_ATOM_CARDINAL, 32, uint32_t(property.size()), property.data());
    return true;
}

QIcon iconFromPictures(const QByteArray& pictures)
{
    QIcon icon;
    forEachPicture(pictures, [&](int size, const uchar* pixels) {
        // A copy: a pixmap may share an image's pixels, and these go with pictures.
        icon.addPixmap(QPixmap::fromImage(pictureAt(size, pixels).copy()));
    });
    return icon;
}

// The icon from its pictures: on X straight on the window, elsewhere through Qt.
bool giveDrawnIcon(QWidget* wd, const IconPictures& drawn)
{
    const QByteArray pictures = qUncompress(drawn.bytes, qsizetype(drawn.length));
    if (setOnX(wd, pictures))
        return true;
    const QIcon icon = iconFromPictures(pictures);
    if (icon.isNull())
        return false;
    wd->setWindowIcon(icon);
    return true;
}

}  // namespace

void giveIcon(QWidget* wd, const IconTemplate& icon)
{
    if (icon.drawn.bytes) {
        const bool given = giveDrawnIcon(wd, icon.drawn);
#if defined(__GLIBC__)
        // Decoding the pictures and handing them to the display took about a megabyte of
        // buffers, now free: the C library keeps free memory at the heap's top up to twice
        // the largest block it has handed back, which these have just raised, so it is
        // given back here, or the program would hold it for as long as it runs.
        malloc_trim(0);
#endif
        if (given)
            return;
    }
    const LONG width = icon.width, height = icon.height;
    if (width <= 0 || height <= 0 || icon.pixels.size() < size_t(width) * size_t(height))
        return;
    QImage img(int(width), int(height), QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, icon.pixels[size_t(y) * size_t(width) + size_t(x)]);
    wd->setWindowIcon(QIcon(QPixmap::fromImage(img)));
}

}  // namespace pmqt
