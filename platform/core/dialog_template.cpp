// The registry of dialog templates by resource id and the dialog units they are written in.
#include <map>

#include "platform/core/driver.h"
#include "platform/core/font.h"
#include "platform/core/table.h"
#include "platform/pm.h"

namespace {

std::map<ULONG, DlgTemplate>& templates()
{
    static std::map<ULONG, DlgTemplate> table;
    return table;
}

// The dialog font's average character width and height, the two measures of a dialog unit.
// The average width is measured over the alphabet, as PM's dialog editor measured it, so that
// a proportional font gives the width of a typical text rather than of its widest glyph.
struct DialogUnitBase {
    LONG averageWidth;
    LONG height;
};

DialogUnitBase dialogUnitBase(const std::string& font)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    pmcore::FontSpec spec = pmcore::defaultFont();
    if (!font.empty()) {
        if (auto parsed = pmcore::parseFontText(font))
            spec = *parsed;
    }
    if (!pmcore::hasDriver())
        return {6, 16};
    pmcore::Driver& d = pmcore::driver();
    LONG width = d.textWidth(spec, alphabet);
    LONG average = (width + LONG(alphabet.size()) / 2) / LONG(alphabet.size());
    pmcore::FontMetrics metrics = d.fontMetrics(spec);
    return {average > 0 ? average : 6, metrics.height > 0 ? metrics.height : 16};
}

}  // namespace

void registerDialogTemplate(const DlgTemplate& dialog)
{
    templates()[dialog.id] = dialog;
}

const DlgTemplate* findDialogTemplate(ULONG id)
{
    return pmcore::entryOf(templates(), id);
}

// A dialog unit across is a quarter of the average character width, up an eighth of the
// character height; the result is rounded to the nearest pixel.
LONG dialogUnitsToPixelsX(const std::string& font, LONG units)
{
    DialogUnitBase base = dialogUnitBase(font);
    LONG scaled = units * base.averageWidth;
    return scaled >= 0 ? (scaled + 2) / 4 : -((-scaled + 2) / 4);
}

LONG dialogUnitsToPixelsY(const std::string& font, LONG units)
{
    DialogUnitBase base = dialogUnitBase(font);
    LONG scaled = units * base.height;
    return scaled >= 0 ? (scaled + 4) / 8 : -((-scaled + 4) / 8);
}
