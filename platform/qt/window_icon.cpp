// The icon the window manager shows for a top-level window.
#include "platform/qt/window_icon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pmqt {

namespace {

// The icon's pictures, drawn when the program was built, for every size: the same pixels as
// drawing its SVG document here would give, without an SVG renderer in the program.
QIcon iconFromPictures(const IconPictures& drawn)
{
    const QByteArray pictures = qUncompress(drawn.bytes, qsizetype(drawn.length));
    QIcon icon;
    const auto* at = reinterpret_cast<const uchar*>(pictures.constData());
    const uchar* end = at + pictures.size();
    while (end - at >= 4) {
        const int size = int(quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | at[3]);
        at += 4;
        if (size <= 0 || size > 4096 || end - at < qsizetype(size) * size * 4)
            break;
        // A copy: a pixmap may share an image's pixels, and these go with pictures.
        icon.addPixmap(QPixmap::fromImage(
            QImage(at, size, size, size * 4, QImage::Format_ARGB32_Premultiplied).copy()));
        at += qsizetype(size) * size * 4;
    }
    return icon;
}

}  // namespace

void giveIcon(QWidget* wd, const IconTemplate& icon)
{
    if (icon.drawn.bytes) {
        const QIcon drawn = iconFromPictures(icon.drawn);
        if (!drawn.isNull()) {
            wd->setWindowIcon(drawn);
#if defined(__GLIBC__)
            // Decoding the pictures and handing them to the display took about a megabyte of
            // buffers, now free: the C library keeps free memory at the heap's top up to twice
            // the largest block it has handed back, which these have just raised, so it is
            // given back here, or the program would hold it for as long as it runs.
            malloc_trim(0);
#endif
            return;
        }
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
