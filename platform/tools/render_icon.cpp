// Draws an icon's SVG document at every size a desktop shows a window's icon at, when the
// program is built, so that the program itself needs no SVG renderer: the pictures go into a
// source file as an IconPictures (platform/pm_frame.h), each size's premultiplied pixels exactly
// as Qt's renderer draws them, compressed as one.
//   nudgelet_render_icon DOCUMENT.svg NAME OUTPUT.cpp
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// From a menu entry to a task switcher on a screen of twice the density.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256};

void putWord(QByteArray& out, quint32 word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((word >> shift) & 0xFF));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DOCUMENT.svg NAME OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg{QString::fromLocal8Bit(argv[1])};
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: not an SVG document Qt can draw\n", argv[1]);
        return 1;
    }
    // The pictures one after another: each size, then its rows from the top.
    QByteArray pictures;
    for (int size : IconSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        putWord(pictures, quint32(size));
        for (int y = 0; y < size; ++y)
            pictures.append(reinterpret_cast<const char*>(image.constScanLine(y)), size * 4);
    }
    const QByteArray packed = qCompress(pictures, 9);

    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
        return 1;
    }
    QByteArray text = "// Drawn from " + QByteArray(argv[1]) +
                      " by nudgelet_render_icon when the program was built.\n"
                      "#include \"platform/pm_frame.h\"\n\nnamespace {\nconst unsigned char "
                      "packed[] = {";
    for (qsizetype i = 0; i < packed.size(); ++i)
        text += (i % 16 == 0 ? "\n    " : " ") +
                QByteArray::number(static_cast<unsigned char>(packed[i])) + ",";
    text += "\n};\n}  // namespace\n\nextern const IconPictures " + QByteArray(argv[2]) +
            " = {packed, sizeof packed};\n";
    return out.write(text) == text.size() ? 0 : 1;
}
