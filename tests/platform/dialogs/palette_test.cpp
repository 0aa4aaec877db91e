// The font and colour palettes: their entries, a font dropped from the palette reaching the
// window as WM_PRESPARAMCHANGED and reading back unchanged, colours dropped with and without
// Ctrl, and the system menu items that open them.
#include "dialog_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QWidget>

#include "platform/core/font.h"
#include "platform/qt/convert.h"

namespace {

// Drops fonts and colours on a target window and opens the palettes themselves. A drop reaches the
// target as WM_PRESPARAMCHANGED, targetProc notes which attribute changed, and the test then reads
// the value back with WinQueryPresParam. The tests that open a palette look for it among Qt's
// top-level widgets by its title. The list of changes is global and emptied in SetUp, before the
// target exists.
const char* const TargetClass = "PaletteTarget";
std::vector<ULONG> changes;
MRESULT targetProc(HWND h, ULONG m, MPARAM a, MPARAM b)
{
    // The message carries only the attribute's id, so the tests have to query for the value.
    if (m == WM_PRESPARAMCHANGED)
        changes.push_back(LONGFROMMP(a));
    return WinDefWindowProc(h, m, a, b);
}

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        changes.clear();
        WinRegisterClass(1, TargetClass, targetProc, 0, 0);
        // FCF_SYSMENU gives the frame the system menu that one of the tests clicks.
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, TargetClass, "Target", 0, NULLHANDLE, 0,
                                   &client);
        WinSetWindowPos(frame, HWND_TOP, 50, 50, 300, 200,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        pmtest::runUntilIdle();
    }
    pmtest::Session session;
    HWND frame = NULLHANDLE, client = NULLHANDLE;
};

}  // namespace

TEST_F(PaletteTest, FontEntriesArePmFontTexts)
{
    std::vector<std::string> entries = pmtest::fontPaletteEntries(12);
    ASSERT_FALSE(entries.empty());
    for (const std::string& e : entries) {
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix: size 12 gives texts that begin with "12.".
        EXPECT_EQ(e.rfind("12.", 0), 0u) << e;
        EXPECT_TRUE(pmcore::parseFontText(e).has_value()) << e;
    }
    // Checks the count and the two ends of the list, not the colours between them.
    EXPECT_EQ(pmtest::colourPaletteEntries().size(), 20u);
    EXPECT_EQ(pmtest::colourPaletteEntries().front(), CLR_TRUE);
    EXPECT_EQ(pmtest::colourPaletteEntries().back(), CLR_PALEGRAY);
}

TEST_F(PaletteTest, ADroppedFontReachesTheWindowAndReadsBackUnchanged)
{
    std::vector<std::string> entries = pmtest::fontPaletteEntries(11);
    ASSERT_FALSE(entries.empty());
    const std::string font = entries.back();
    ASSERT_TRUE(pmtest::dropFont(client, font));
    // Exactly one notification: a second one for the same drop would fail here.
    ASSERT_EQ(changes, (std::vector<ULONG>{PP_FONTNAMESIZE}));
    char buffer[256] = {0};
    ULONG found = 0;
    // QPF_NOINHERIT leaves the owners out, so the font has to be set on the client itself.
    ULONG got =
        WinQueryPresParam(client, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, QPF_NOINHERIT);
    EXPECT_GT(got, 0u);
    EXPECT_EQ(std::string(buffer), font);
}

TEST_F(PaletteTest, ColoursSetTheBackgroundOrWithCtrlTheForeground)
{
    ASSERT_TRUE(pmtest::dropColour(client, CLR_DARKGREEN));
    // The extra argument stands for Ctrl and turns the drop from the background to the foreground.
    ASSERT_TRUE(pmtest::dropColour(client, CLR_YELLOW, true));
    EXPECT_EQ(changes, (std::vector<ULONG>{PP_BACKGROUNDCOLORINDEX, PP_FOREGROUNDCOLORINDEX}));
    LONG value = 0;
    ULONG found = 0;
    // Both values are read after both drops, so this also shows that the second left the first in
    // place.
    WinQueryPresParam(client, PP_BACKGROUNDCOLORINDEX, 0, &found, sizeof value, &value,
                      QPF_NOINHERIT);
    EXPECT_EQ(value, CLR_DARKGREEN);
    WinQueryPresParam(client, PP_FOREGROUNDCOLORINDEX, 0, &found, sizeof value, &value,
                      QPF_NOINHERIT);
    EXPECT_EQ(value, CLR_YELLOW);
}

// The system menu's items open the palettes: a click on the system menu, then the mnemonic.
TEST_F(PaletteTest, TheSystemMenuOpensThePalettes)
{
    auto shown = [](const char* title) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromLatin1(title))
                return true;
        return false;
    };
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_TRUE(sysMenu);
    RECTL r;
    WinQueryWindowRect(sysMenu, &r);
    for (const char* letter : {"f", "l"}) {
        // The two clicks hit the same spot; time passes between them so that the second does not
        // count as a double click.
        pmtest::advance(2000);
        // The rectangle is in the menu's own coordinates, so half its right and top edges is its
        // centre.
        pmtest::click(sysMenu, 1, r.xRight / 2, r.yTop / 2);
        pmtest::runUntilIdle();
        pmtest::type(letter);
        pmtest::runUntilIdle();
    }
    // Looked at after both were opened, so the second palette must not have closed the first.
    EXPECT_TRUE(shown("Font Palette"));
    EXPECT_TRUE(shown("Color Palette"));
}

// Every font's name is shown in the palette's own font, a symbol font's too, so that it can be
// read; the font itself shows in the entry's sample.
TEST_F(PaletteTest, FontNamesShowInThePalettesOwnFont)
{
    ASSERT_TRUE(WinOpenFontPalette(frame));
    QListWidget* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Font Palette"))
            list = w->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    ASSERT_GT(list->count(), 0);
    // Names are gathered instead of failing row by row, so that one failure lists all the fonts
    // concerned.
    std::vector<std::string> ownGlyphs, noSample;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const std::string name = item->text().toStdString();
        // An item without a font of its own has no valid FontRole; one that has the list's font
        // set explicitly is fine too.
        if (item->data(Qt::FontRole).isValid() && item->font() != list->font())
            ownGlyphs.push_back(name);
        // The item's UserRole holds the PM font text; the sample must equal the Qt font made from
        // that text.
        auto spec = pmcore::parseFontText(item->data(Qt::UserRole).toByteArray().toStdString());
        bool sampled = false;
        // Any of the seven roles after UserRole may hold the sample. The test of spec comes first
        // because a text that does not parse leaves nothing to convert, and the entry then counts
        // as without a sample.
        for (int role = Qt::UserRole + 1; role < Qt::UserRole + 8; ++role)
            if (QVariant v = item->data(role);
                spec && v.typeId() == QMetaType::QFont && v.value<QFont>() == pmqt::toQFont(*spec))
                sampled = true;
        if (!sampled)
            noSample.push_back(name);
    }
    EXPECT_EQ(ownGlyphs, std::vector<std::string>{}) << "names drawn in their own font";
    EXPECT_EQ(noSample, std::vector<std::string>{}) << "entries without a sample of the font";
    QWidget* palette = list->window();
    palette->close();
}
