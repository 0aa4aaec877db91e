// Icon resources from image files' bytes (PNG and the other formats Qt reads): decoded here and
// registered as the pixels frames created with FCF_ICON show.
#include <QImage>

#include "platform/pm.h"

BOOL registerIconImage(ULONG id, const void* data, ULONG size)
{
    QImage image;
    if (!data || !size || !image.loadFromData(static_cast<const uchar*>(data), int(size)))
        return FALSE;
    image = image.convertToFormat(QImage::Format_ARGB32);
    IconTemplate icon;
    icon.id = id;
    icon.width = image.width();
    icon.height = image.height();
    icon.pixels.reserve(size_t(icon.width) * size_t(icon.height));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            icon.pixels.push_back(ULONG(image.pixel(x, y)));
    registerIconTemplate(icon);
    return TRUE;
}
