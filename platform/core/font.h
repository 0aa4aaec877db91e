// PM font texts ("10.Helv", "24.Tms Rmn Bold Italic") and the font a window draws with.
#pragma once

#include <optional>
#include <string>

#include "platform/pm_types.h"

namespace pmcore {

enum class FontFamilyKind {
    Sans,
    Serif,
    Mono,
    Named
};

struct FontSpec {
    int points = 10;
    std::string face = "System Proportional";  // the face as the text names it
    FontFamilyKind kind = FontFamilyKind::Sans;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

// Parses "<points>.<face>[ Bold][ Italic]"; nullopt for a text that is not a font.
std::optional<FontSpec> parseFontText(const std::string& text);
FontSpec defaultFont();  // the layer's default look (10-point System Proportional)
// The window's PP_FONTNAMESIZE, looked up the owner chain; the default without one.
FontSpec windowFont(HWND hwnd);

}  // namespace pmcore
