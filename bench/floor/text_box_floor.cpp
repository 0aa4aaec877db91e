// The quick reminder benchmark's floor.
#include "bench/floor/text_box_floor.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

// Kept out of the header, so code that includes it needs no Qt image or font types.
struct TextBoxFloor::Image {
    QImage image;
    QFont font;
};

TextBoxFloor::TextBoxFloor(int width, int height)
    : image_(new Image{QImage(width, height, QImage::Format_RGB32), QGuiApplication::font()})
{}

// Defaulted here, where Image is complete, because unique_ptr cannot delete an incomplete type.
TextBoxFloor::~TextBoxFloor() = default;

void TextBoxFloor::draw()
{
    QPainter painter(&image_->image);
    painter.setFont(image_->font);
    painter.fillRect(image_->image.rect(), QColor(204, 204, 204));
    painter.setPen(Qt::black);
    painter.drawText(0, 12, QStringLiteral("(3/12)  "));
    // Baselines run from 12 to 138 (12 + 14 * 9).
    for (int i = 0; i < 10; ++i)
        painter.drawText(60, 12 + 14 * i, QStringLiteral("Benchmark event number %1").arg(i));
}
