// The multi-line entry field (WC_MLE) over a plain-text Qt editor, inside dialogs or as a
// plain child window. Without style bits it has no border, no scroll bars and no word wrap;
// MLS_BORDER, MLS_VSCROLL, MLS_HSCROLL, MLS_WORDWRAP and MLS_READONLY add them. Positions count
// characters (code points), lines end with "\n". Handles MLM_SETTEXTCOLOR, MLM_QUERYTEXTCOLOR,
// MLM_SETBACKCOLOR, MLM_QUERYBACKCOLOR, MLM_QUERYSEL, MLM_SETSEL, MLM_LINEFROMCHAR,
// MLM_CHARFROMLINE, MLM_QUERYTEXTLENGTH, MLM_QUERYLINECOUNT, MLM_SETTEXTLIMIT,
// MLM_QUERYTEXTLIMIT, MLM_SETREADONLY, MLM_QUERYREADONLY, MLM_INSERT, MLM_DELETE, the window
// text, and colours dropped on it (WM_PRESPARAMCHANGED); reports MLN_CHANGE. The same text set
// again on a field nobody has edited since keeps its document.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <map>

#include "platform/core/window.h"
#include "platform/qt/controls_shared.h"

namespace pmqt {
namespace {

// The window's widget holds the editor, which it makes when it is first shown (or typed
// into, or asked for). Until then the field keeps its text, selection and read-only state
// itself: a Qt editor lays out its empty document as it is made, which loads the font
// configuration, and its first text change connects to the accessibility bus, and a field
// made and filled while its window is hidden (the To Do list's, at start-up) needs neither
// before its window is on the screen.
class MleHolder : public QWidget {
public:
    MleHolder(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd)
    {
        setFocusPolicy(Qt::StrongFocus);
        // Filled with the field's colour (applyColours) before Qt paints the editor over it:
        // Qt paints the field whole, so the window it lies in can keep its pixels in Qt's
        // store of the top-level window (backing.cpp).
        setAutoFillBackground(true);
    }
    QPlainTextEdit* editor() const { return editor_; }
    QPlainTextEdit* realize();

protected:
    void showEvent(QShowEvent* e) override
    {
        realize();
        QWidget::showEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        if (editor_)
            editor_->setGeometry(rect());
        QWidget::resizeEvent(e);
    }

private:
    HWND hwnd_;
    QPlainTextEdit* editor_ = nullptr;
};

struct MleState {
    LONG textColour = CLR_DEFAULT;
    LONG backColour = CLR_BACKGROUND;
    LONG textLimit = -1;  // -1: no limit
    ULONG style = 0;
    // Until the editor is made: its text as the editor would hold it, and the selection's
    // ends in UTF-16 units.
    QString text;
    qsizetype anchor = 0, cursor = 0;
    bool readOnly = false;
};

std::map<HWND, MleState>& mles()
{
    static std::map<HWND, MleState> table;
    return table;
}

MleHolder* holderOf(HWND hwnd)
{
    return dynamic_cast<MleHolder*>(nativeWidget(hwnd));
}

QPlainTextEdit* editor(HWND hwnd)
{
    MleHolder* h = holderOf(hwnd);
    return h ? h->editor() : nullptr;
}

// A text as the editor keeps it: every line break (CR LF, CR, the Unicode separators) one
// "\n", a no-break space a space.
QString asEditorKeepsIt(QString t)
{
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::Nbsp, QLatin1Char(' '));
    return t;
}

// The text as the program sees it: "\n" between lines.
QString plain(HWND hwnd)
{
    QPlainTextEdit* e = editor(hwnd);
    return e ? e->toPlainText() : mles()[hwnd].text;
}

qsizetype cursorIndex(HWND hwnd)
{
    QPlainTextEdit* e = editor(hwnd);
    return e ? e->textCursor().position() : mles()[hwnd].cursor;
}

qsizetype anchorIndex(HWND hwnd)
{
    QPlainTextEdit* e = editor(hwnd);
    return e ? e->textCursor().anchor() : mles()[hwnd].anchor;
}

void select(HWND hwnd, qsizetype anchor, qsizetype cursor)
{
    if (QPlainTextEdit* e = editor(hwnd)) {
        QTextCursor c = e->textCursor();
        c.setPosition(int(anchor));
        c.setPosition(int(cursor), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        return;
    }
    MleState& s = mles()[hwnd];
    s.anchor = anchor;
    s.cursor = cursor;
}

bool readOnly(HWND hwnd)
{
    QPlainTextEdit* e = editor(hwnd);
    return e ? e->isReadOnly() : mles()[hwnd].readOnly;
}

void setReadOnly(HWND hwnd, bool on)
{
    if (QPlainTextEdit* e = editor(hwnd))
        e->setReadOnly(on);
    else
        mles()[hwnd].readOnly = on;
}

// A position after [from, to) was taken out of the text by another cursor than the editor's.
qsizetype afterRemoval(qsizetype pos, qsizetype from, qsizetype to)
{
    if (pos >= to)
        return pos - (to - from);
    return pos > from ? from : pos;
}

void applyColours(HWND hwnd)
{
    MleHolder* h = holderOf(hwnd);
    if (!h)
        return;
    MleState& s = mles()[hwnd];
    QColor text = colourOfIndex(s.textColour == CLR_DEFAULT ? CLR_BLACK : s.textColour);
    QColor back = colourOfIndex(s.backColour);
    QPalette held = h->palette();
    held.setColor(QPalette::Window, back);
    h->setPalette(held);
    QPlainTextEdit* e = h->editor();
    if (!e)
        return;  // the editor takes them when it is made
    QPalette p = e->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Window, back);
    e->setPalette(p);
    e->viewport()->setPalette(p);
    e->viewport()->setAutoFillBackground(true);
}

QPlainTextEdit* MleHolder::realize()
{
    if (editor_)
        return editor_;
    const MleState s = mles()[hwnd_];
    auto* e = new QPlainTextEdit(this);
    e->document()->setDocumentMargin(2);
    e->setFrameShape((s.style & MLS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    e->setLineWidth(1);
    e->setVerticalScrollBarPolicy((s.style & MLS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((s.style & MLS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode((s.style & MLS_WORDWRAP) ? QPlainTextEdit::WidgetWidth
                                                : QPlainTextEdit::NoWrap);
    e->setTabChangesFocus(s.style & MLS_IGNORETAB);
    if (s.style & MLS_READONLY)
        e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    e->setReadOnly(s.readOnly);
    if (!s.text.isEmpty())
        e->setPlainText(s.text);
    editor_ = e;
    select(hwnd_, s.anchor, s.cursor);
    mles()[hwnd_].text.clear();  // the editor holds it from now on
    applyColours(hwnd_);
    e->setGeometry(rect());
    watchNativeInput(e);
    const bool focused = hasFocus() || (window() && window()->focusWidget() == this);
    setFocusProxy(e);
    e->show();
    if (focused)
        e->setFocus(Qt::OtherFocusReason);
    HWND hwnd = hwnd_;
    QObject::connect(e, &QPlainTextEdit::textChanged, e,
                     [hwnd]() { notifyOwner(hwnd, MLN_CHANGE); });
    return e;
}

MRESULT onCreate(HWND hwnd, MPARAM mp2)
{
    auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
    MleState& s = mles()[hwnd] = MleState{};
    s.style = cs ? cs->flStyle : 0;
    s.readOnly = (s.style & MLS_READONLY) != 0;
    if (cs && cs->pszText)
        s.text = asEditorKeepsIt(QString::fromUtf8(cs->pszText));
    LONG index = 0;
    ULONG found = 0;
    if (WinQueryPresParam(hwnd, PP_FOREGROUNDCOLORINDEX, 0, &found, sizeof index, &index,
                          QPF_NOINHERIT))
        s.textColour = index;
    if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLORINDEX, 0, &found, sizeof index, &index,
                          QPF_NOINHERIT))
        s.backColour = index;
    applyColours(hwnd);
    applyWindowFont(hwnd);
    return MRFROMLONG(FALSE);
}

LONG cursorPos(HWND hwnd)
{
    return codePointsBefore(plain(hwnd), cursorIndex(hwnd));
}
LONG anchorPos(HWND hwnd)
{
    return codePointsBefore(plain(hwnd), anchorIndex(hwnd));
}

MRESULT onQuerySel(HWND hwnd, MPARAM mp1)
{
    LONG cursor = cursorPos(hwnd), anchor = anchorPos(hwnd);
    LONG lo = std::min(cursor, anchor), hi = std::max(cursor, anchor);
    switch (LONGFROMMP(mp1)) {
    case MLFQS_MINSEL:
        return MRFROMLONG(lo);
    case MLFQS_MAXSEL:
        return MRFROMLONG(hi);
    case MLFQS_ANCHORSEL:
        return MRFROMLONG(anchor);
    case MLFQS_CURSORSEL:
        return MRFROMLONG(cursor);
    default:
        return MRFROM2SHORT(USHORT(lo), USHORT(hi));
    }
}

MRESULT onSetSel(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    QString t = plain(hwnd);
    LONG length = codePointsBefore(t, t.size());
    LONG anchor = std::clamp<LONG>(LONG(LONGFROMMP(mp1)), 0, length);
    LONG cursor = std::clamp<LONG>(LONG(LONGFROMMP(mp2)), 0, length);
    select(hwnd, utf16IndexOf(t, anchor), utf16IndexOf(t, cursor));
    return MRFROMLONG(TRUE);
}

// Line of a character position: the number of line ends before it. -1 asks for the cursor's.
MRESULT onLineFromChar(HWND hwnd, MPARAM mp1)
{
    QString t = plain(hwnd);
    LONG pos = LONG(LONGFROMMP(mp1));
    qsizetype at = pos < 0 ? cursorIndex(hwnd) : utf16IndexOf(t, pos);
    return MRFROMLONG(LONG(t.left(at).count(QLatin1Char('\n'))));
}

// First character of a line; -1 asks for the cursor's line; -1 comes back for no such line.
MRESULT onCharFromLine(HWND hwnd, MPARAM mp1)
{
    QString t = plain(hwnd);
    LONG line = LONG(LONGFROMMP(mp1));
    if (line < 0)
        line = LONG(t.left(cursorIndex(hwnd)).count(QLatin1Char('\n')));
    qsizetype at = 0;
    for (LONG n = 0; n < line; ++n) {
        qsizetype next = t.indexOf(QLatin1Char('\n'), at);
        if (next < 0)
            return MRFROMLONG(-1);
        at = next + 1;
    }
    return MRFROMLONG(codePointsBefore(t, at));
}

// Inserted in place of the selection.
MRESULT onInsert(HWND hwnd, MPARAM mp1)
{
    const char* text = static_cast<const char*>(PVOIDFROMMP(mp1));
    QString insert = QString::fromUtf8(text ? text : "");
    if (QPlainTextEdit* e = editor(hwnd)) {
        e->textCursor().insertText(insert);
    } else {
        // As the editor's cursor: the text takes the selection's place, the cursor follows it.
        MleState& s = mles()[hwnd];
        qsizetype from = std::min(s.anchor, s.cursor), to = std::max(s.anchor, s.cursor);
        QString kept = asEditorKeepsIt(insert);
        if (from != to || !kept.isEmpty()) {
            s.text.replace(from, to - from, kept);
            s.anchor = s.cursor = from + kept.size();
            notifyOwner(hwnd, MLN_CHANGE);  // as the editor reports a change
        }
    }
    return MRFROMLONG(codePointsBefore(insert, insert.size()));
}

MRESULT onDelete(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    QString t = plain(hwnd);
    qsizetype from = utf16IndexOf(t, LONG(LONGFROMMP(mp1)));
    qsizetype to = utf16IndexOf(t, LONG(LONGFROMMP(mp1)) + LONG(LONGFROMMP(mp2)));
    if (QPlainTextEdit* e = editor(hwnd)) {
        QTextCursor c(e->document());
        c.setPosition(int(from));
        c.setPosition(int(to), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    } else if (from != to) {
        MleState& s = mles()[hwnd];
        s.text.remove(from, to - from);
        s.anchor = afterRemoval(s.anchor, from, to);
        s.cursor = afterRemoval(s.cursor, from, to);
        notifyOwner(hwnd, MLN_CHANGE);  // as the editor reports a change
    }
    return MRFROMLONG(codePointsBefore(t, to) - codePointsBefore(t, from));
}

MRESULT setColour(HWND hwnd, bool text, LONG index)
{
    MleState& s = mles()[hwnd];
    LONG& slot = text ? s.textColour : s.backColour;
    LONG old = slot;
    slot = index;
    applyColours(hwnd);
    return MRFROMLONG(old);
}

// A colour or a font set on the window (dropped from the palettes, or by the program).
MRESULT onPresParamChanged(HWND hwnd, MPARAM mp1)
{
    LONG value = 0;
    ULONG found = 0;
    switch (LONGFROMMP(mp1)) {
    case PP_FOREGROUNDCOLORINDEX:
        if (WinQueryPresParam(hwnd, PP_FOREGROUNDCOLORINDEX, 0, &found, sizeof value, &value,
                              QPF_NOINHERIT))
            setColour(hwnd, true, value);
        break;
    case PP_BACKGROUNDCOLORINDEX:
        if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLORINDEX, 0, &found, sizeof value, &value,
                              QPF_NOINHERIT))
            setColour(hwnd, false, value);
        break;
    case PP_FONTNAMESIZE:
        applyWindowFont(hwnd);
        break;
    default:
        break;
    }
    return MRVOID;
}

// The editor holds the text as it was last set, untouched since: nothing typed, inserted or
// deleted (which would have left something to undo or redo), and the same text again.
bool holdsAsSet(QPlainTextEdit* e, const QString& text)
{
    const QTextDocument* d = e->document();
    return !d->isUndoAvailable() && !d->isRedoAvailable() && !d->isModified() &&
           e->toPlainText() == asEditorKeepsIt(text);
}

// What setting the same text again leaves, without building the document anew: the cursor
// at the start with nothing selected, the view at the top left, and the change reported.
void leaveAsSet(HWND hwnd, QPlainTextEdit* e)
{
    // Placing the cursor lays out the line it is on to show it: only when it moves.
    const QTextCursor at = e->textCursor();
    if (at.position() != 0 || at.anchor() != 0)
        e->setTextCursor(QTextCursor(e->document()));
    e->verticalScrollBar()->setValue(0);
    e->horizontalScrollBar()->setValue(0);
    notifyOwner(hwnd, MLN_CHANGE);  // as the editor reports a change
}

void setText(HWND hwnd, const std::string& text)
{
    QString t = toQt(text);
    LONG limit = mles()[hwnd].textLimit;
    if (limit >= 0)
        t = t.left(utf16IndexOf(t, limit));
    if (QPlainTextEdit* e = editor(hwnd)) {
        if (holdsAsSet(e, t))
            leaveAsSet(hwnd, e);
        else
            e->setPlainText(t);
        return;
    }
    MleState& s = mles()[hwnd];
    s.text = asEditorKeepsIt(t);
    s.anchor = s.cursor = 0;
    notifyOwner(hwnd, MLN_CHANGE);  // as the editor reports a change
}

}  // namespace

QPlainTextEdit* mleEditor(HWND hwnd)
{
    MleHolder* h = holderOf(hwnd);
    return h ? h->realize() : nullptr;
}

MRESULT mleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MleHolder* holder = holderOf(hwnd);
    if (!holder)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE:
        return onCreate(hwnd, mp2);
    case WM_DESTROY:
        mles().erase(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETWINDOWPARAMS:
        return setTextParams(mp1, [hwnd](const std::string& t) { setText(hwnd, t); });
    case WM_QUERYWINDOWPARAMS:
        return queryTextParams(mp1, fromQt(plain(hwnd)));
    case WM_CHAR:
        holder->realize();
        return charToNative(hwnd, mp1, mp2, !readOnly(hwnd), true);
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_MLE | DLGC_WANTARROWS | (readOnly(hwnd) ? 0 : DLGC_WANTENTER));
    case WM_PRESPARAMCHANGED:
        return onPresParamChanged(hwnd, mp1);
    case MLM_SETTEXTCOLOR:
        return setColour(hwnd, true, LONG(LONGFROMMP(mp1)));
    case MLM_QUERYTEXTCOLOR:
        return MRFROMLONG(mles()[hwnd].textColour);
    case MLM_SETBACKCOLOR:
        return setColour(hwnd, false, LONG(LONGFROMMP(mp1)));
    case MLM_QUERYBACKCOLOR:
        return MRFROMLONG(mles()[hwnd].backColour);
    case MLM_QUERYSEL:
        return onQuerySel(hwnd, mp1);
    case MLM_SETSEL:
        return onSetSel(hwnd, mp1, mp2);
    case MLM_LINEFROMCHAR:
        return onLineFromChar(hwnd, mp1);
    case MLM_CHARFROMLINE:
        return onCharFromLine(hwnd, mp1);
    case MLM_QUERYTEXTLENGTH: {
        QString t = plain(hwnd);
        return MRFROMLONG(codePointsBefore(t, t.size()));
    }
    case MLM_QUERYLINECOUNT:
        return MRFROMLONG(LONG(plain(hwnd).count(QLatin1Char('\n')) + 1));
    case MLM_SETTEXTLIMIT:
        mles()[hwnd].textLimit = LONG(LONGFROMMP(mp1));
        return MRFROMLONG(FALSE);
    case MLM_QUERYTEXTLIMIT:
        return MRFROMLONG(mles()[hwnd].textLimit);
    case MLM_SETREADONLY: {
        bool old = readOnly(hwnd);
        setReadOnly(hwnd, LONGFROMMP(mp1) != 0);
        return MRFROMLONG(old);
    }
    case MLM_QUERYREADONLY:
        return MRFROMLONG(readOnly(hwnd));
    case MLM_INSERT:
        return onInsert(hwnd, mp1);
    case MLM_DELETE:
        return onDelete(hwnd, mp1, mp2);
    default:
        return nativeDefProc(hwnd, msg, mp1, mp2);
    }
}

void registerMle()
{
    pmcore::registerClass(pmcore::WindowClass{WC_MLE, mleProc, 0, 0});
    registerNativeClass(
        WC_MLE, [](HWND hwnd, QWidget* parent) -> QWidget* { return new MleHolder(hwnd, parent); });
}

}  // namespace pmqt
