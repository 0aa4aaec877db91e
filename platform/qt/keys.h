// The one table between Qt's keys and modifiers and PM's VK_ keys and KC_ flags.
#pragma once

#include <Qt>

#include "platform/pm.h"

namespace pmqt {

USHORT vkFromQtKey(int qtKey);                       // 0 when the key has no VK_ code
int qtKeyFromVk(USHORT vk);                          // Qt::Key_unknown when none
USHORT kcFromModifiers(Qt::KeyboardModifiers mods);  // KC_SHIFT, KC_CTRL, KC_ALT
Qt::KeyboardModifiers modifiersFromKc(USHORT kc);

}  // namespace pmqt
