// Native-widget controls: a PM window class whose windows are real Qt widgets (entry field,
// MLE, list box, spin button). See platform/core/driver.h for how input reaches them.
#pragma once

#include <functional>

#include "platform/pm.h"

class QWidget;
class QPlainTextEdit;

namespace pmqt {

// Makes the widget for a new window of the class; parent is the PM parent's widget.
using NativeFactory = std::function<QWidget*(HWND hwnd, QWidget* parent)>;
void registerNativeClass(PCSZ className, NativeFactory factory);

// The Qt widget of a window (the native control, or the PM-drawn widget), or null.
QWidget* nativeWidget(HWND hwnd);
// The PM window a widget (or one of its children) belongs to, or NULLHANDLE.
HWND windowOfWidget(const QWidget* widget);
// The editor of a multi-line entry field, made now if the field has not been shown yet; null
// for another window.
QPlainTextEdit* mleEditor(HWND hwnd);

// What the driver (driver.cpp) does for the core through the files that own it: a menu
// window's widget made a pop-up (menu_popup.cpp), the quit signals watched (quit_signals.cpp),
// each native control's class registered (controls_<kind>.cpp).
void preparePopupWindow(HWND menu);
void installQuitSignals();
void registerEntryField();
void registerMle();
void registerListBox();
void registerSpinButton();

}  // namespace pmqt
