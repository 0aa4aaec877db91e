// What the native-widget controls (entry field, MLE, list box, spin button) share: their
// widgets by window, texts between UTF-8 and Qt, fonts and colours, and the input rules of a
// control inside a dialog.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <string>

#include "platform/core/font.h"
#include "platform/pm.h"
#include "platform/qt/convert.h"
#include "platform/qt/native.h"

class QWidget;

namespace pmqt {

template <class W>
W* controlWidget(HWND hwnd)
{
    return qobject_cast<W*>(nativeWidget(hwnd));
}

inline QString toQt(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline std::string fromQt(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

// The input of a widget a native control makes after its window (and of its children) taken
// as the control's own.
void watchNativeInput(QWidget* widget);

// A colour index as a Qt colour (through toQColor, platform/qt/convert.h).
QColor colourOfIndex(LONG index);
// The window's font (own or inherited) onto its widget, converted as the drawn windows' fonts.
void applyWindowFont(HWND hwnd);

// WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS answered from a text the widget holds.
MRESULT setTextParams(MPARAM mp1, const std::function<void(const std::string&)>& set);
MRESULT queryTextParams(MPARAM mp1, const std::string& text);

// Input a native control leaves to its widget: a pointer message goes to Qt (and the focus
// comes to the control with a button press); keys go to Qt unless they belong to the dialog
// (Tab, Backtab, Escape, and Enter unless wantsEnter), which go to the owner instead.
MRESULT mouseToNative(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT charToNative(HWND hwnd, MPARAM mp1, MPARAM mp2, bool wantsEnter, bool wantsArrows);

// What a native control's procedure leaves to the end of its switch: the pointer goes to its
// widget, a font set on the window goes onto the widget, the rest to WinDefWindowProc.
MRESULT nativeDefProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// WM_CONTROL to the owner with the window's id and the code, and the window itself.
void notifyOwner(HWND hwnd, USHORT code);

// Counting characters (code points) in a Qt string, whatever its UTF-16 units.
LONG codePointsBefore(const QString& s, qsizetype utf16Index);
qsizetype utf16IndexOf(const QString& s, LONG codePoints);

}  // namespace pmqt
