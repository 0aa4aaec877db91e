// The multi-line entry field (WC_MLE) over a plain-text Qt editor, inside dialogs or as a
// plain child window. Without style bits it has no border, no scroll bars and no word wrap;
// MLS_BORDER, MLS_VSCROLL, MLS_HSCROLL, MLS_WORDWRAP and MLS_READONLY add them. Positions count
// characters (code points), lines end with "\n". Handles MLM_SETTEXTCOLOR, MLM_QUERYTEXTCOLOR,
// MLM_SETBACKCOLOR, MLM_QUERYBACKCOLOR, MLM_QUERYSEL, MLM_SETSEL, MLM_LINEFROMCHAR,
// MLM_CHARFROMLINE, MLM_QUERYTEXTLENGTH, MLM_QUERYLINECOUNT, MLM_SETTEXTLIMIT,
// MLM_QUERYTEXTLIMIT, MLM_SETREADONLY, MLM_QUERYREADONLY, MLM_INSERT, MLM_DELETE, the window
// text, and colours dropped on it (WM_PRESPARAMCHANGED); reports MLN_CHANGE.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <map>

#include "platform/core/window.h"
#include "platform/qt/controls_native.h"

namespace pmqt {
namespace {

struct MleState {
    LONG textColour = CLR_DEFAULT;
    LONG backColour = CLR_BACKGROUND;
    LONG textLimit = -1;  // -1: no limit
};

std::map<HWND, MleState>& mles()
{
    static std::map<HWND, MleState> table;
    return table;
}

QPlainTextEdit* editor(HWND hwnd)
{
    return controlWidget<QPlainTextEdit>(hwnd);
}

// The text as the program sees it: "\n" between lines.
QString plain(QPlainTextEdit* e)
{
    return e->toPlainText();
}

void applyColours(HWND hwnd)
{
    QPlainTextEdit* e = editor(hwnd);
    MleState& s = mles()[hwnd];
    QPalette p = e->palette();
    QColor text = colourOfIndex(s.textColour == CLR_DEFAULT ? CLR_BLACK : s.textColour);
    QColor back = colourOfIndex(s.backColour);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Window, back);
    e->setPalette(p);
    e->viewport()->setPalette(p);
    e->viewport()->setAutoFillBackground(true);
}

MRESULT onCreate(HWND hwnd, MPARAM mp2)
{
    QPlainTextEdit* e = editor(hwnd);
    auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
    ULONG style = cs ? cs->flStyle : 0;
    mles()[hwnd] = MleState{};
    e->setFrameShape((style & MLS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    e->setLineWidth(1);
    e->setVerticalScrollBarPolicy((style & MLS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((style & MLS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode((style & MLS_WORDWRAP) ? QPlainTextEdit::WidgetWidth
                                              : QPlainTextEdit::NoWrap);
    e->setReadOnly(style & MLS_READONLY);
    e->setTabChangesFocus(style & MLS_IGNORETAB);
    if (style & MLS_READONLY)
        e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (cs && cs->pszText)
        e->setPlainText(QString::fromUtf8(cs->pszText));
    LONG index = 0;
    ULONG found = 0;
    if (WinQueryPresParam(hwnd, PP_FOREGROUNDCOLORINDEX, 0, &found, sizeof index, &index,
                          QPF_NOINHERIT))
        mles()[hwnd].textColour = index;
    if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLORINDEX, 0, &found, sizeof index, &index,
                          QPF_NOINHERIT))
        mles()[hwnd].backColour = index;
    applyColours(hwnd);
    applyWindowFont(hwnd);
    QObject::connect(e, &QPlainTextEdit::textChanged, e,
                     [hwnd]() { notifyOwner(hwnd, MLN_CHANGE); });
    return MRFROMLONG(FALSE);
}

LONG cursorPos(QPlainTextEdit* e)
{
    return codePointsBefore(plain(e), e->textCursor().position());
}
LONG anchorPos(QPlainTextEdit* e)
{
    return codePointsBefore(plain(e), e->textCursor().anchor());
}

MRESULT onQuerySel(HWND hwnd, MPARAM mp1)
{
    QPlainTextEdit* e = editor(hwnd);
    LONG cursor = cursorPos(e), anchor = anchorPos(e);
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
    QPlainTextEdit* e = editor(hwnd);
    QString t = plain(e);
    LONG length = codePointsBefore(t, t.size());
    LONG anchor = std::clamp<LONG>(LONG(LONGFROMMP(mp1)), 0, length);
    LONG cursor = std::clamp<LONG>(LONG(LONGFROMMP(mp2)), 0, length);
    QTextCursor c = e->textCursor();
    c.setPosition(int(utf16IndexOf(t, anchor)));
    c.setPosition(int(utf16IndexOf(t, cursor)), QTextCursor::KeepAnchor);
    e->setTextCursor(c);
    return MRFROMLONG(TRUE);
}

// Line of a character position: the number of line ends before it. -1 asks for the cursor's.
MRESULT onLineFromChar(HWND hwnd, MPARAM mp1)
{
    QPlainTextEdit* e = editor(hwnd);
    QString t = plain(e);
    LONG pos = LONG(LONGFROMMP(mp1));
    qsizetype at = pos < 0 ? e->textCursor().position() : utf16IndexOf(t, pos);
    return MRFROMLONG(LONG(t.left(at).count(QLatin1Char('\n'))));
}

// First character of a line; -1 asks for the cursor's line; -1 comes back for no such line.
MRESULT onCharFromLine(HWND hwnd, MPARAM mp1)
{
    QPlainTextEdit* e = editor(hwnd);
    QString t = plain(e);
    LONG line = LONG(LONGFROMMP(mp1));
    if (line < 0)
        line = LONG(t.left(e->textCursor().position()).count(QLatin1Char('\n')));
    qsizetype at = 0;
    for (LONG n = 0; n < line; ++n) {
        qsizetype next = t.indexOf(QLatin1Char('\n'), at);
        if (next < 0)
            return MRFROMLONG(-1);
        at = next + 1;
    }
    return MRFROMLONG(codePointsBefore(t, at));
}

MRESULT onInsert(HWND hwnd, MPARAM mp1)
{
    QPlainTextEdit* e = editor(hwnd);
    const char* text = static_cast<const char*>(PVOIDFROMMP(mp1));
    QString insert = QString::fromUtf8(text ? text : "");
    e->textCursor().insertText(insert);
    return MRFROMLONG(codePointsBefore(insert, insert.size()));
}

MRESULT onDelete(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    QPlainTextEdit* e = editor(hwnd);
    QString t = plain(e);
    qsizetype from = utf16IndexOf(t, LONG(LONGFROMMP(mp1)));
    qsizetype to = utf16IndexOf(t, LONG(LONGFROMMP(mp1)) + LONG(LONGFROMMP(mp2)));
    QTextCursor c(e->document());
    c.setPosition(int(from));
    c.setPosition(int(to), QTextCursor::KeepAnchor);
    c.removeSelectedText();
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

void setText(HWND hwnd, const std::string& text)
{
    QPlainTextEdit* e = editor(hwnd);
    QString t = toQt(text);
    LONG limit = mles()[hwnd].textLimit;
    if (limit >= 0)
        t = t.left(utf16IndexOf(t, limit));
    e->setPlainText(t);
}

}  // namespace

MRESULT mleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QPlainTextEdit* e = editor(hwnd);
    if (!e)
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
        return queryTextParams(mp1, fromQt(plain(e)));
    case WM_CHAR:
        return charToNative(hwnd, mp1, mp2, !e->isReadOnly(), true);
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_MLE | DLGC_WANTARROWS | (e->isReadOnly() ? 0 : DLGC_WANTENTER));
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
        QString t = plain(e);
        return MRFROMLONG(codePointsBefore(t, t.size()));
    }
    case MLM_QUERYLINECOUNT:
        return MRFROMLONG(LONG(plain(e).count(QLatin1Char('\n')) + 1));
    case MLM_SETTEXTLIMIT:
        mles()[hwnd].textLimit = LONG(LONGFROMMP(mp1));
        return MRFROMLONG(FALSE);
    case MLM_QUERYTEXTLIMIT:
        return MRFROMLONG(mles()[hwnd].textLimit);
    case MLM_SETREADONLY: {
        bool old = e->isReadOnly();
        e->setReadOnly(LONGFROMMP(mp1) != 0);
        return MRFROMLONG(old);
    }
    case MLM_QUERYREADONLY:
        return MRFROMLONG(e->isReadOnly());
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
    registerNativeClass(WC_MLE, [](HWND, QWidget* parent) -> QWidget* {
        auto* e = new QPlainTextEdit(parent);
        e->document()->setDocumentMargin(2);
        return e;
    });
}

}  // namespace pmqt
