// PM font texts and the font a window draws with.
#include "platform/core/font.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/window.h"
#include "platform/pm.h"

namespace pmcore {

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The match ignores case and needs a space before the word, so a face that is just "Bold" is not
// taken for a style suffix.
bool endsWithWord(const std::string& s, const std::string& word)
{
    // Requiring a longer text keeps both index subtractions below from wrapping around.
    if (s.size() <= word.size())
        return false;
    return lower(s.substr(s.size() - word.size())) == lower(word) &&
           s[s.size() - word.size() - 1] == ' ';
}

// Only a whole name matches, in any case: "HELV" is Sans, while "Helv Light" falls through to
// Named.
FontFamilyKind kindOfFace(const std::string& face)
{
    std::string f = lower(face);
    static const std::vector<std::pair<std::string, FontFamilyKind>> known = {
        {"tms rmn", FontFamilyKind::Serif},
        {"times new roman", FontFamilyKind::Serif},
        {"times", FontFamilyKind::Serif},
        {"helv", FontFamilyKind::Sans},
        {"helvetica", FontFamilyKind::Sans},
        {"system proportional", FontFamilyKind::Sans},
        {"warpsans", FontFamilyKind::Sans},
        {"courier", FontFamilyKind::Mono},
        {"system monospaced", FontFamilyKind::Mono},
        {"system vio", FontFamilyKind::Mono},
    };
    for (const auto& [name, kind] : known)
        if (f == name)
            return kind;
    return FontFamilyKind::Named;
}

}  // namespace

std::optional<FontSpec> parseFontText(const std::string& text)
{
    size_t dot = text.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 >= text.size())
        return std::nullopt;
    int points = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        points = points * 10 + (text[i] - '0');
        // Checked after each digit, so points never exceeds 10009 and a long run of digits cannot
        // overflow the int.
        if (points > 1000)
            return std::nullopt;
    }
    if (points == 0)
        return std::nullopt;
    FontSpec spec;
    spec.points = points;
    std::string face = text.substr(dot + 1);
    // "Bold" and "Italic" may follow the face in either order.
    for (bool again = true; again;) {
        again = false;
        if (endsWithWord(face, "Bold")) {
            spec.bold = true;
            face.resize(face.size() - 5);
            again = true;
        } else if (endsWithWord(face, "Italic")) {
            spec.italic = true;
            face.resize(face.size() - 7);
            again = true;
        }
    }
    // Extra spaces before a stripped suffix would otherwise stay on the face and defeat the exact
    // lookup in kindOfFace.
    while (!face.empty() && face.back() == ' ')
        face.pop_back();
    // Reached by a text such as "10. Bold", where nothing but the suffix follows the dot.
    if (face.empty())
        return std::nullopt;
    spec.face = face;
    spec.kind = kindOfFace(face);
    return spec;
}

FontSpec defaultFont()
{
    return FontSpec{};
}

FontSpec windowFont(HWND hwnd)
{
    char buffer[256];
    ULONG found = 0;
    ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof buffer - 1, buffer, 0);
    if (n == 0)
        return defaultFont();
    // The clamp keeps the terminator inside the buffer whatever length the query reports.
    buffer[std::min<ULONG>(n, sizeof buffer - 1)] = '\0';
    auto spec = parseFontText(buffer);
    return spec ? *spec : defaultFont();
}

}  // namespace pmcore
