// The layer's font and colour palettes. PM let the user drag a font or a colour from the
// system's palettes onto any window; here the layer shows its own, opened from the system
// menu of every frame. A drop on a window of the program sets its PP_FONTNAMESIZE, or its
// PP_BACKGROUNDCOLORINDEX (PP_FOREGROUNDCOLORINDEX with Ctrl held), and the window gets
// WM_PRESPARAMCHANGED.
#include "platform/qt/palette.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "platform/core/window.h"
#include "platform/qt/controls_shared.h"

namespace pmqt {
namespace {

// These two types mark a drag as coming from a palette. The font type carries the font text as
// bytes, the colour type the index as decimal text; DropFilter reads them back in the same form.
const char* const FontMime = "application/x-nudgelet-font";
const char* const ColourMime = "application/x-nudgelet-colour";
constexpr int DefaultPaletteSize = 10;

const char* const FontPaletteTitle = "Font Palette";
const char* const ColourPaletteTitle = "Color Palette";

constexpr USHORT FontPaletteItemId = SC_FONTPALETTE;
constexpr USHORT ColourPaletteItemId = SC_COLORPALETTE;

// The table starts at index -4, hence the shift by 4: -4 reads names[0], "True", 0 reads names[4],
// "Background", and 15 reads names[19], "Pale Gray". An index outside that range gives an empty
// name.
const char* colourName(LONG index)
{
    static const char* const names[] = {
        "True",     "Default",   "White",      "Black",     "Background", "Blue",      "Red",
        "Pink",     "Green",     "Cyan",       "Yellow",    "Neutral",    "Dark Gray", "Dark Blue",
        "Dark Red", "Dark Pink", "Dark Green", "Dark Cyan", "Brown",      "Pale Gray"};
    return (index >= -4 && index <= 15) ? names[index + 4] : "";
}

// The styles of a family that a PM font text can name: plain, Bold, Italic, Bold Italic.
QStringList pmStyles(const QString& family)
{
    QStringList out;
    // A family's many Qt styles collapse into four flags, so several styles can share one entry.
    // Any weight from QFont::Bold up counts as bold, so a Black style is listed as Bold, while a
    // Light one counts as plain.
    bool plain = false, bold = false, italic = false, boldItalic = false;
    for (const QString& style : QFontDatabase::styles(family)) {
        bool b = QFontDatabase::bold(family, style) ||
                 QFontDatabase::weight(family, style) >= QFont::Bold;
        bool i = QFontDatabase::italic(family, style);
        if (b && i)
            boldItalic = true;
        else if (b)
            bold = true;
        else if (i)
            italic = true;
        else
            plain = true;
    }
    // A family that reports no styles still gets one entry, but one with only bold or italic
    // styles gets no plain entry. The other suffixes begin with a space because they are appended
    // directly to the family name.
    if (plain || out.isEmpty())
        out << QString();
    if (bold)
        out << QStringLiteral(" Bold");
    if (italic)
        out << QStringLiteral(" Italic");
    if (boldItalic)
        out << QStringLiteral(" Bold Italic");
    return out;
}

// Every PM window's widget takes drops, so that the drop reaches the window under the pointer.
void acceptDropsEverywhere()
{
    for (HWND h : pmcore::allWindows())
        if (QWidget* w = nativeWidget(h)) {
            w->setAcceptDrops(true);
            // A control can be built from several nested widgets, and the pointer may be over an
            // inner one, so the children are switched on as well.
            for (QWidget* child : w->findChildren<QWidget*>())
                child->setAcceptDrops(true);
        }
}

// Sees every drag over the program before the widgets do: our palette entries are taken here,
// whatever the widget under the pointer would do with a drop of its own.
class DropFilter : public QObject {
public:
    // Installed on the application, this runs before the receiving object gets the event.
    // Returning true ends delivery there; returning false leaves foreign drags, and objects that
    // belong to no PM window, to Qt's normal handling.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag-enter and drag-move events derive from QDropEvent, so one cast serves both.
            auto* e = static_cast<QDropEvent*>(event);
            if (!ours(e->mimeData()) || !targetOf(object))
                return false;
            e->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            HWND target = targetOf(object);
            if (!ours(e->mimeData()) || !target)
                return false;
            // Ctrl is read from the drop itself, so what counts is whether it is held at release,
            // not when the drag began.
            apply(target, e->mimeData(), (e->modifiers() & Qt::ControlModifier) != 0);
            e->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }

private:
    static bool ours(const QMimeData* m)
    {
        return m && (m->hasFormat(FontMime) || m->hasFormat(ColourMime));
    }
    static HWND targetOf(QObject* object)
    {
        auto* w = qobject_cast<QWidget*>(object);
        // Objects that are not widgets, such as the QWindow that gets the drag first, give
        // NULLHANDLE, and the event passes on towards the widget.
        return w ? windowOfWidget(w) : NULLHANDLE;
    }
    static void apply(HWND target, const QMimeData* m, bool ctrl)
    {
        if (m->hasFormat(FontMime))
            applyFontDrop(target, m->data(FontMime).toStdString());
        else
            applyColourDrop(target, m->data(ColourMime).toLong(), ctrl);
    }
};

void installDropFilter()
{
    // The filter is a child of the application and is deleted with it, which clears the QPointer;
    // a later application then gets a filter of its own. While it lives, repeated calls change
    // nothing.
    static QPointer<QObject> filter;
    if (filter || !qApp)
        return;
    filter = new DropFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

// A list whose entries carry their font text or colour index when dragged.
class PaletteList : public QListWidget {
public:
    // Only the pointer to the type name is kept, so the string must outlive the list; the callers
    // pass the constants above.
    explicit PaletteList(const char* mime) : mime_(mime)
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        // The caller takes over the returned object. With no items it stays without our format,
        // and DropFilter leaves such a drag alone.
        auto* data = new QMimeData;
        if (!items.isEmpty())
            data->setData(mime_, items.first()->data(Qt::UserRole).toByteArray());
        return data;
    }
    QStringList mimeTypes() const override { return {QString::fromLatin1(mime_)}; }
    void startDrag(Qt::DropActions actions) override
    {
        // Both calls must come before the base call, which runs the whole drag until the drop.
        // Windows created since the palette was opened would otherwise not accept drops.
        acceptDropsEverywhere();
        installDropFilter();
        QListWidget::startDrag(actions);
    }

private:
    const char* mime_;
};

// A font entry's name in the palette's own font, so that every name can be read (a symbol
// font's own glyphs would show no letters), and a sample of the font beside it.
constexpr int SampleFontRole = Qt::UserRole + 1;
const char* const FontSample = "AaBbYyZz";
constexpr int SampleGap = 12;

class FontEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The base class draws the background, selection and name first; the sample goes on top,
        // at the right edge. An entry without a sample font is finished here.
        QStyledItemDelegate::paint(painter, option, index);
        QVariant font = index.data(SampleFontRole);
        if (!font.isValid())
            return;
        // The view uses the same painter for the other entries, so the sample's font and pen must
        // not stay set on it.
        painter->save();
        painter->setFont(font.value<QFont>());
        painter->setPen(option.palette.color(
            (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        QRect sample = option.rect.adjusted(0, 0, -SampleGap / 2, 0);
        painter->drawText(sample, Qt::AlignRight | Qt::AlignVCenter,
                          QString::fromLatin1(FontSample));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QVariant font = index.data(SampleFontRole);
        if (!font.isValid())
            return size;
        QFontMetrics metrics(font.value<QFont>());
        // Reserves name, gap and sample side by side, so the right-aligned sample doesn't run into
        // the name. A name hint of 150 and a sample of 80 give 150 + 12 + 80 = 242; the taller of
        // the two sets the height.
        return QSize(size.width() + SampleGap +
                         metrics.horizontalAdvance(QString::fromLatin1(FontSample)),
                     std::max(size.height(), metrics.height()));
    }
};

class FontPalette : public QWidget {
public:
    FontPalette()
    {
        setWindowTitle(QString::fromUtf8(FontPaletteTitle));
        auto* layout = new QVBoxLayout(this);
        auto* sizeRow = new QHBoxLayout;
        sizeRow->addWidget(new QLabel(QStringLiteral("Point size:")));
        size_ = new QSpinBox;
        size_->setRange(4, 72);
        size_->setValue(DefaultPaletteSize);
        sizeRow->addWidget(size_);
        sizeRow->addStretch();
        layout->addLayout(sizeRow);
        list_ = new PaletteList(FontMime);
        // A view does not own its delegate, so the delegate is made a child of the list to be
        // deleted with it.
        list_->setItemDelegate(new FontEntryDelegate(list_));
        layout->addWidget(list_);
        fill();
        // Connected only after the list exists and is filled, since fill() uses list_ and the
        // setValue() above would otherwise reach it too early.
        QObject::connect(size_, &QSpinBox::valueChanged, this, [this](int) { fill(); });
        // Wide enough for the longest name with its sample beside it.
        const int frameAndBar =
            2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
        const QMargins margins = layout->contentsMargins();
        // The entries must be in the list by now, as the column hint is measured from them. A
        // column of 300 with 20 for frame and bar and margins of 9 each gives 338; a column of 250
        // gives 288, so the minimum of 320 applies. A later change of point size does not resize
        // the window.
        resize(std::max(320, list_->sizeHintForColumn(0) + frameAndBar + margins.left() +
                                 margins.right()),
               420);
    }

private:
    // Rebuilds all entries, because the point size is part of each font text; the selection is
    // lost with the old items. A text that doesn't parse keeps its entry and can be dragged, but
    // shows no sample.
    void fill()
    {
        list_->clear();
        for (const std::string& text : fontPaletteEntries(size_->value())) {
            auto* item = new QListWidgetItem(toQt(text), list_);
            item->setData(Qt::UserRole, QByteArray::fromStdString(text));
            if (auto font = pmcore::parseFontText(text))
                item->setData(SampleFontRole, toQFont(*font));
        }
    }
    QSpinBox* size_;
    PaletteList* list_;
};

class ColourPalette : public QWidget {
public:
    ColourPalette()
    {
        setWindowTitle(QString::fromUtf8(ColourPaletteTitle));
        auto* layout = new QVBoxLayout(this);
        auto* hint = new QLabel(QStringLiteral("Drop for the background, with Ctrl for the text."));
        hint->setWordWrap(true);
        layout->addWidget(hint);
        auto* list = new PaletteList(ColourMime);
        for (LONG index : colourPaletteEntries()) {
            QPixmap swatch(24, 16);
            swatch.fill(colourOfIndex(index));
            QPainter p(&swatch);
            p.setPen(Qt::darkGray);
            // An outline drawn with a one-pixel pen covers one pixel more than the given width and
            // height, so 23 by 15 exactly edges the 24 by 16 swatch.
            p.drawRect(0, 0, 23, 15);
            auto* item =
                new QListWidgetItem(QIcon(swatch), QString::fromLatin1(colourName(index)), list);
            // Stored as decimal text, for example "-2", which DropFilter::apply turns back with
            // toLong().
            item->setData(Qt::UserRole, QByteArray::number(int(index)));
        }
        layout->addWidget(list);
        resize(220, 460);
    }
};

QPointer<QWidget>& fontPalette()
{
    static QPointer<QWidget> w;
    return w;
}
QPointer<QWidget>& colourPalette()
{
    static QPointer<QWidget> w;
    return w;
}

// Creates the palette on first use and afterwards brings the same window back to the front. The
// font flag matters only when the slot is empty, so it must match the slot passed. Without an
// application there can be no widgets, and the result is false.
bool showPalette(QPointer<QWidget>& slot, bool font)
{
    if (!qApp)
        return false;
    installDropFilter();
    acceptDropsEverywhere();
    if (!slot)
        slot = font ? static_cast<QWidget*>(new FontPalette)
                    : static_cast<QWidget*>(new ColourPalette);
    // Closing only hides the window, so a font palette opened again still has its chosen point
    // size.
    slot->setAttribute(Qt::WA_DeleteOnClose, false);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return true;
}

void openFontFromMenu(HWND frame)
{
    WinOpenFontPalette(frame);
}
void openColourFromMenu(HWND frame)
{
    WinOpenColorPalette(frame);
}

// Plays a drop without a mouse: the events go through the application's filter just as those of a
// real drag do. True means that the drop was accepted; the result of setting the presentation
// parameter is not part of it.
bool sendDrop(HWND hwnd, const char* mime, const QByteArray& value, bool ctrl)
{
    QWidget* w = nativeWidget(hwnd);
    if (!w)
        return false;
    installDropFilter();
    acceptDropsEverywhere();
    // The data can live on the stack because sendEvent() returns only after the event has been
    // handled.
    QMimeData data;
    data.setData(mime, value);
    QPointF at(w->width() / 2.0, w->height() / 2.0);
    Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &enter);
    // As in a real drag, a widget that refuses the enter event gets no drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &drop);
    return drop.isAccepted();
}

}  // namespace

std::vector<std::string> fontPaletteEntries(int points)
{
    std::vector<std::string> out;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        // Builds texts such as "10.Helvetica Bold": point size, dot, family, then the style
        // suffix, which is empty for plain.
        for (const QString& style : pmStyles(family))
            out.push_back(std::to_string(points) + "." + fromQt(family + style));
    }
    return out;
}

std::vector<LONG> colourPaletteEntries()
{
    std::vector<LONG> out;
    // Relies on the CLR_ indices being consecutive from CLR_TRUE to CLR_PALEGRAY; colourName() has
    // a name for each.
    for (LONG index = CLR_TRUE; index <= CLR_PALEGRAY; ++index)
        out.push_back(index);
    return out;
}

void applyFontDrop(HWND target, const std::string& fontText)
{
    // The size counts the terminating null: "10.Courier" has 10 characters and is passed as 11
    // bytes.
    WinSetPresParam(target, PP_FONTNAMESIZE, ULONG(fontText.size() + 1),
                    const_cast<char*>(fontText.c_str()));
}

void applyColourDrop(HWND target, LONG index, bool foreground)
{
    // The value is the LONG index itself, not an RGB colour, which is why the INDEX forms of the
    // parameters are used.
    WinSetPresParam(target, foreground ? PP_FOREGROUNDCOLORINDEX : PP_BACKGROUNDCOLORINDEX,
                    sizeof index, &index);
}

bool dropFontOn(HWND hwnd, const std::string& fontText)
{
    return sendDrop(hwnd, FontMime, QByteArray::fromStdString(fontText), false);
}

bool dropColourOn(HWND hwnd, LONG index, bool ctrl)
{
    return sendDrop(hwnd, ColourMime, QByteArray::number(int(index)), ctrl);
}

void installPaletteMenuItems()
{
    // Keeps a second call from adding the two items to the system menu again.
    static bool done = false;
    if (done)
        return;
    done = true;
    addSystemMenuItem(SZ_FONTPALETTEITEM, FontPaletteItemId, openFontFromMenu);
    addSystemMenuItem(SZ_COLORPALETTEITEM, ColourPaletteItemId, openColourFromMenu);
}

}  // namespace pmqt

// The window handle is ignored: there is one font palette for the whole program, whichever frame's
// menu opened it.
BOOL WinOpenFontPalette(HWND)
{
    return pmqt::showPalette(pmqt::fontPalette(), true) ? TRUE : FALSE;
}
BOOL WinOpenColorPalette(HWND)
{
    return pmqt::showPalette(pmqt::colourPalette(), false) ? TRUE : FALSE;
}
