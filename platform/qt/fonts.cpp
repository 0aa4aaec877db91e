// The Qt driver's fonts: the font each window asks for made a Qt font, loaded once each,
// with their metrics and the widths of short texts kept.
#include "platform/qt/driver_private.h"

namespace pmqt {

QFont toQFont(const pmcore::FontSpec& font)
{
    QFont f;
    switch (font.kind) {
    case pmcore::FontFamilyKind::Sans:
        f.setFamily("DejaVu Sans");
        f.setStyleHint(QFont::SansSerif);
        break;
    case pmcore::FontFamilyKind::Serif:
        f.setFamily("DejaVu Serif");
        f.setStyleHint(QFont::Serif);
        break;
    case pmcore::FontFamilyKind::Mono:
        f.setFamily("DejaVu Sans Mono");
        f.setStyleHint(QFont::Monospace);
        break;
    case pmcore::FontFamilyKind::Named:
        f.setFamily(QString::fromStdString(font.face));
        break;
    }
    // Points at the 96 dots per inch of PM's displays, whatever the screen reports, so that a
    // layout measured in tests is the layout shown.
    f.setPixelSize(std::max(1, (font.points * 96 + 36) / 72));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

LoadedFont::LoadedFont(const pmcore::FontSpec& s) : request(s), metrics(toQFont(s))
{
    for (int style = 0; style < 4; ++style) {
        styled[style] = toQFont(s);
        styled[style].setUnderline((style & 1) != 0);
        styled[style].setStrikeOut((style & 2) != 0);
    }
    pm.ascent = metrics.ascent();
    pm.descent = metrics.descent();
    pm.height = metrics.ascent() + metrics.descent();
    pm.averageWidth = metrics.averageCharWidth();
    pm.externalLeading = metrics.leading();
}

LONG LoadedFont::width(const std::string& text)
{
    if (text.size() > MaxCachedText)
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size())));
    auto it = widths.find(text);
    if (it != widths.end())
        return it->second;
    // Bounded: a program measuring ever new texts (word breaking a long note) starts over.
    if (widths.size() >= MaxCachedWidths)
        widths.clear();
    LONG w = metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size())));
    widths.emplace(text, w);
    return w;
}

LONG QtDriver::textWidth(const pmcore::FontSpec& font, const std::string& text)
{
    if (text.empty())
        return 0;
    return loadedFont(font).width(text);
}

pmcore::FontMetrics QtDriver::fontMetrics(const pmcore::FontSpec& font)
{
    return loadedFont(font).pm;
}

LoadedFont& QtDriver::loadedFont(const pmcore::FontSpec& font)
{
    if (lastFont_ && lastFont_->request == font)
        return *lastFont_;
    for (auto& f : fonts_)
        if (f->request == font)
            return *(lastFont_ = f.get());
    // The program uses a handful of fonts; one choosing from many starts the list over.
    if (fonts_.size() >= MaxLoadedFonts) {
        fonts_.clear();
        paint_.font = nullptr;
    }
    fonts_.push_back(std::make_unique<LoadedFont>(font));
    return *(lastFont_ = fonts_.back().get());
}

}  // namespace pmqt
