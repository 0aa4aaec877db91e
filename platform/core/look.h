// The layer's look, which frames, menus, message boxes and the drawn controls share: its
// colours and its 3-D edges. It sits below all of them and needs none of them.
#pragma once

#include <optional>

#include "platform/pm.h"

namespace pmcore {

// Colours of the look, as colour indices.
constexpr LONG FaceColour = CLR_PALEGRAY;
constexpr LONG LightColour = CLR_WHITE;
constexpr LONG ShadowColour = CLR_DARKGRAY;
constexpr LONG DarkColour = CLR_BLACK;
constexpr LONG TextColour = CLR_BLACK;
constexpr LONG DisabledTextColour = CLR_DARKGRAY;
constexpr LONG HiliteColour = CLR_DARKBLUE;  // the selected menu item
constexpr LONG HiliteTextColour = CLR_WHITE;
constexpr LONG ActiveTitleColour = CLR_DARKBLUE;
constexpr LONG InactiveTitleColour = CLR_DARKGRAY;
constexpr LONG TitleTextColour = CLR_WHITE;
constexpr LONG InactiveTitleTextColour = CLR_PALEGRAY;

// How heavy a 3-D edge is.
enum class BevelWeight {
    // Frames and what they hold (title bar, buttons, menus, message box buttons): a raised box
    // has a black outer edge at the bottom and right with a shadow line inside it; the light
    // edge takes the top right and bottom left corners.
    Frame,
    // Dialog controls: one pixel of light and one of shadow; the shadow takes those corners.
    Control,
};

// A raised (or sunken) 3-D edge around r: light at the top and left, dark at the bottom and
// right, swapped when sunken. With face, the inside is filled with it first.
void drawBevel(HPS hps, const RECTL& r, bool sunken, BevelWeight weight,
               std::optional<LONG> face = std::nullopt);

}  // namespace pmcore
