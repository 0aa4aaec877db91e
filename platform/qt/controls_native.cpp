// The registration of the native-widget controls' classes (each control's own file makes its
// class) and of the palettes' system menu items, when the layer starts.
#include "platform/core/window.h"
#include "platform/qt/native.h"
#include "platform/qt/palette.h"

namespace pmqt {
void registerEntryField();
void registerMle();
void registerListBox();
void registerSpinButton();
}  // namespace pmqt

void pmqt::registerNativeControlClasses()
{
    pmqt::installPaletteMenuItems();
    // The class table is emptied when the layer stops, so look rather than remember.
    if (pmcore::findClass(WC_ENTRYFIELD))
        return;
    pmqt::registerEntryField();
    pmqt::registerMle();
    pmqt::registerListBox();
    pmqt::registerSpinButton();
}
