// Qt keys to PM virtual keys and back.
#include "platform/qt/keys.h"

#include <utility>

namespace pmqt {

namespace {
// Both lookups scan this one table from the top and take the first match, so a Qt key or a VK_
// code entered twice would resolve to its earlier row. Return and the keypad's Enter have separate
// codes, VK_NEWLINE and VK_ENTER, and so survive a round trip.
constexpr std::pair<int, USHORT> KeyTable[] = {
    {Qt::Key_Escape, VK_ESC},
    {Qt::Key_Return, VK_NEWLINE},
    {Qt::Key_Enter, VK_ENTER},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_BACKTAB},
    {Qt::Key_Backspace, VK_BACKSPACE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},
    {Qt::Key_PageUp, VK_PAGEUP},
    {Qt::Key_PageDown, VK_PAGEDOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CTRL},
    {Qt::Key_Alt, VK_ALT},
    {Qt::Key_AltGr, VK_ALTGRAF},
    {Qt::Key_CapsLock, VK_CAPSLOCK},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCRLLOCK},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_PRINTSCRN},
    {Qt::Key_SysReq, VK_SYSRQ},
    {Qt::Key_F1, VK_F1},
    {Qt::Key_F2, VK_F2},
    {Qt::Key_F3, VK_F3},
    {Qt::Key_F4, VK_F4},
    {Qt::Key_F5, VK_F5},
    {Qt::Key_F6, VK_F6},
    {Qt::Key_F7, VK_F7},
    {Qt::Key_F8, VK_F8},
    {Qt::Key_F9, VK_F9},
    {Qt::Key_F10, VK_F10},
    {Qt::Key_F11, VK_F11},
    {Qt::Key_F12, VK_F12},
};
}  // namespace

USHORT vkFromQtKey(int qtKey)
{
    for (const auto& [q, vk] : KeyTable)
        if (q == qtKey)
            return vk;
    // Keys that type a character, other than Space, have no row: Qt::Key_A ends here with 0.
    return 0;
}

int qtKeyFromVk(USHORT vk)
{
    for (const auto& [q, v] : KeyTable)
        if (v == vk)
            return q;
    return Qt::Key_unknown;
}

// Modifiers outside these three, such as Meta or the keypad flag, are dropped, so converting to
// KC_ flags and back can lose them.
USHORT kcFromModifiers(Qt::KeyboardModifiers mods)
{
    USHORT kc = 0;
    if (mods & Qt::ShiftModifier)
        kc |= KC_SHIFT;
    if (mods & Qt::ControlModifier)
        kc |= KC_CTRL;
    if (mods & Qt::AltModifier)
        kc |= KC_ALT;
    return kc;
}

// Tests single bits, so other KC_ flags in kc don't matter: KC_SHIFT | KC_ALT gives ShiftModifier
// | AltModifier whatever else is set.
Qt::KeyboardModifiers modifiersFromKc(USHORT kc)
{
    Qt::KeyboardModifiers m;
    if (kc & KC_SHIFT)
        m |= Qt::ShiftModifier;
    if (kc & KC_CTRL)
        m |= Qt::ControlModifier;
    if (kc & KC_ALT)
        m |= Qt::AltModifier;
    return m;
}

}  // namespace pmqt
