// The Qt driver's one conversion of a colour and of a font: the drawn windows and the native
// controls both use these, so that a colour or a font text looks the same in either.
#pragma once

#include <QColor>
#include <QFont>

#include "platform/core/font.h"
#include "platform/pm.h"

namespace pmqt {

inline QColor toQColor(ULONG rgb)
{
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

// The program's font (fonts.cpp): its family mapped onto the DejaVu faces, its points at 96
// dots per inch as a pixel size, no antialiasing.
QFont toQFont(const pmcore::FontSpec& font);

}  // namespace pmqt
