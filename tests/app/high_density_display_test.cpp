// On a screen of twice the density, set by QT_SCALE_FACTOR=2 or by Xft.dpi: 192, the program's
// windows are twice the size in the display's pixels, and the icon it gives the window manager
// is drawn from its SVG document at each size, not scaled up from 32 pixels: the pictures the
// program carries are those documents as Qt draws them.
#include "display_fixture.h"
#include "resources/icons.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gmock/gmock.h>

#include <cstring>
#include <sstream>

namespace apptest {
namespace {

const std::string CalendarSvg = NUDGELET_TEST_DATA "/../../resources/nudgelet.svg";

class HighDensityTest : public ProgramDisplayTest {
protected:
    // The display size of the message box the program shows at start-up when there is no
    // calendar file, run with the environment given.
    std::pair<int, int> startUpBoxSize(const std::vector<std::string>& environment)
    {
        startProgram({}, environment);
        std::string box;
        waitUntil([&] { return !(box = window("Nudgelet for OS/2 - Error!")).empty(); });
        EXPECT_FALSE(box.empty()) << "no start-up box";
        if (box.empty())
            return {0, 0};
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // laid out and mapped
        const std::string info = x("xwininfo -id " + box);
        const auto number = [&](const std::string& key) {
            const std::size_t at = info.find(key);
            return at == std::string::npos ? 0 : std::stoi(info.substr(at + key.size()));
        };
        std::pair<int, int> size{number("Width: "), number("Height: ")};
        kill(program, SIGKILL);
        server.wait(program, 3000);
        program = -1;
        return size;
    }

    // The images of the window's _NET_WM_ICON by their width.
    std::map<int, QImage> windowIcons(const std::string& id)
    {
        std::string text =
            x("xprop -id " + id + " -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON");
        text = text.substr(text.find('=') + 1);
        std::replace(text.begin(), text.end(), ',', ' ');
        std::istringstream in(text);
        std::map<int, QImage> icons;
        unsigned long width = 0, height = 0;
        while (in >> width >> height && width > 0 && width <= 1024 && height == width) {
            QImage image(int(width), int(height), QImage::Format_ARGB32);
            for (unsigned long i = 0, pixel = 0; i < width * height && in >> pixel; ++i)
                image.setPixel(int(i % width), int(i / width), uint(pixel));
            icons[int(width)] = image;
        }
        return icons;
    }
};

TEST_F(HighDensityTest, TwiceTheDensityGivesWindowsOfTwiceTheSize)
{
    startDisplay(1600, 1000, "density", {"xwininfo", "xrdb"});
    const std::pair<int, int> single = startUpBoxSize({});
    ASSERT_GT(single.first, 0);
    const std::pair<int, int> scaled = startUpBoxSize({"QT_SCALE_FACTOR=2"});
    writeFile(directory / "resources", "Xft.dpi: 192\n");
    x("xrdb -nocpp -merge '" + (directory / "resources").string() + "'");
    const std::pair<int, int> dense = startUpBoxSize({});
    for (const auto& [what, size] :
         {std::pair{"QT_SCALE_FACTOR=2", scaled}, std::pair{"Xft.dpi 192", dense}}) {
        EXPECT_NEAR(size.first, 2 * single.first, 2) << what << ": width";
        EXPECT_NEAR(size.second, 2 * single.second, 2) << what << ": height";
    }
}

TEST_F(HighDensityTest, TheWindowIconIsDrawnFromTheSvgAtEverySize)
{
    startDisplay(1600, 1000, "icon", {"xprop"});
    writeFile(directory / "DEFAULT.CAL", calendarText({"NumReminders=0"}));
    startProgram({}, {"QT_SCALE_FACTOR=2"});
    std::string calendar;
    ASSERT_TRUE(waitUntil([&] { return !(calendar = window("Nudgelet")).empty(); }));
    std::map<int, QImage> icons;
    ASSERT_TRUE(waitUntil([&] { return (icons = windowIcons(calendar)).count(128) != 0; }))
        << "no 128-pixel icon";
    QSvgRenderer svg(QString::fromStdString(CalendarSvg));
    ASSERT_TRUE(svg.isValid());
    for (int size : {64, 128}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(icons.count(size), 1u);
        QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        svg.render(&painter);
        painter.end();
        drawn = drawn.convertToFormat(QImage::Format_ARGB32);
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = icons[size].pixel(x, y), b = drawn.pixel(x, y);
                differing += std::abs(qAlpha(a) - qAlpha(b)) > 3 ||
                             (qAlpha(b) == 255 && (std::abs(qRed(a) - qRed(b)) > 3 ||
                                                   std::abs(qGreen(a) - qGreen(b)) > 3 ||
                                                   std::abs(qBlue(a) - qBlue(b)) > 3));
            }
        EXPECT_EQ(differing, 0) << "pixels unlike the SVG drawn at " << size;
    }
}

// The pictures drawn when the program was built are each SVG document as Qt draws it here,
// pixel for pixel, at every size a desktop shows a window's icon at.
TEST(IconPictures, AreTheSvgDocumentsAsQtDrawsThemAtEverySize)
{
    const struct {
        IconTemplate icon;
        const char* document;
    } icons[] = {{calendarIcon(), "nudgelet.svg"}, {toDoIcon(), "nudgelet-todo.svg"}};
    for (const auto& [icon, document] : icons) {
        SCOPED_TRACE(document);
        QSvgRenderer svg(QString(NUDGELET_TEST_DATA "/../../resources/") + document);
        ASSERT_TRUE(svg.isValid());
        const QByteArray pictures = qUncompress(icon.drawn.bytes, qsizetype(icon.drawn.length));
        const auto* bytes = reinterpret_cast<const unsigned char*>(pictures.constData());
        std::vector<int> sizes;
        for (qsizetype at = 0; at + 4 <= pictures.size();) {
            const int size = int(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                                 bytes[at + 3]);
            at += 4;
            sizes.push_back(size);
            const qsizetype length = qsizetype(size) * size * 4;
            ASSERT_LE(at + length, pictures.size()) << "cut at " << size;
            QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            svg.render(&painter);
            painter.end();
            EXPECT_EQ(std::memcmp(bytes + at, drawn.constBits(), std::size_t(length)), 0)
                << "unlike the document drawn at " << size;
            at += length;
        }
        EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 96, 128, 256}));
    }
}

}  // namespace
}  // namespace apptest
