// A font text gives a native control the font a drawn window draws with: the same face, the
// same pixel size, and so the same text height and width.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include <cstring>

#include "platform/core/driver.h"
#include "platform/core/font.h"
#include "platform/core/paint.h"
#include "platform/pm.h"
#include "platform/qt/native.h"
#include "platform/seam/pmtest.h"

namespace {

const char* const HostClass = "FontTestHost";
MRESULT hostProc(HWND h, ULONG m, MPARAM a, MPARAM b)
{
    return WinDefWindowProc(h, m, a, b);
}

void setFont(HWND hwnd, const char* text)
{
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, ULONG(std::strlen(text) + 1), const_cast<char*>(text));
}

TEST(NativeControlFont, MatchesTheDrawnWindowsFont)
{
    pmtest::Session session;
    WinRegisterClass(1, HostClass, hostProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND client = NULLHANDLE;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, HostClass, "Host", 0, NULLHANDLE, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 50, 50, 400, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    HWND entry = WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 300, 30, client,
                                 HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(entry, NULLHANDLE);

    // The pixel size is the points at 96 dots per inch, rounded.
    struct Case {
        const char* font;
        const char* family;
        int pixelSize;
        bool bold, italic;
    } cases[] = {
        {"10.Helv", "DejaVu Sans", 13, false, false},
        {"12.Tms Rmn Bold", "DejaVu Serif", 16, true, false},
        {"8.Courier", "DejaVu Sans Mono", 11, false, false},
        {"14.System Proportional Italic", "DejaVu Sans", 19, false, true},
    };
    const std::string sample = "Wednesday 28";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        setFont(entry, c.font);
        setFont(client, c.font);
        pmtest::runUntilIdle();
        QWidget* native = pmqt::nativeWidget(entry);
        ASSERT_NE(native, nullptr);
        QFont got = native->font();
        EXPECT_EQ(got.family().toStdString(), c.family);
        EXPECT_EQ(got.pixelSize(), c.pixelSize);
        EXPECT_EQ(got.bold(), c.bold);
        EXPECT_EQ(got.italic(), c.italic);

        // What the drawn window measures and draws with.
        pmcore::FontSpec drawn = pmcore::windowFont(client);
        pmcore::FontMetrics m = pmcore::driver().fontMetrics(drawn);
        QFontMetrics nm(got);
        EXPECT_EQ(nm.ascent() + nm.descent(), m.height);
        EXPECT_EQ(nm.horizontalAdvance(QString::fromStdString(sample)),
                  pmcore::textWidth(drawn, sample));
    }
}

}  // namespace
