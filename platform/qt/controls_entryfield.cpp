// The entry field (WC_ENTRYFIELD): a one-line Qt editor. Handles EM_SETTEXTLIMIT,
// EM_SETREADONLY, EM_QUERYREADONLY, EM_QUERYCHANGED, EM_SETSEL, EM_QUERYSEL and the window
// text; reports EN_CHANGE, EN_SETFOCUS and EN_KILLFOCUS to its owner.
#include <QLineEdit>
#include <QValidator>
#include <map>

#include "platform/core/window.h"
#include "platform/qt/controls_shared.h"

namespace pmqt {
namespace {

// PM limits an entry field to 32 characters unless told otherwise; a path shown in one would
// then be cut, so ours hold a whole path until EM_SETTEXTLIMIT says less.
constexpr int DefaultTextLimit = int(CCHMAXPATH) - 1;

// The limit counts characters, as the program does, not Qt's UTF-16 units: a character
// outside the Basic Multilingual Plane is one character, not two. An edit that would pass the
// limit is refused; the line edit's own limit only bounds the units.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& text, int&) const override
    {
        return codePointsBefore(text, text.size()) <= limit_ ? Acceptable : Invalid;
    }

private:
    int limit_;
};

void setTextLimit(QLineEdit* e, int limit)
{
    delete e->validator();
    e->setValidator(new CharacterLimit(limit, e));
    e->setMaxLength(limit * 2);
}

std::map<HWND, bool>& changedFlags()
{
    static std::map<HWND, bool> table;
    return table;
}

QLineEdit* edit(HWND hwnd)
{
    return controlWidget<QLineEdit>(hwnd);
}

MRESULT onCreate(HWND hwnd, MPARAM mp2)
{
    QLineEdit* e = edit(hwnd);
    if (!e)
        return MRFROMLONG(TRUE);
    auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
    ULONG style = cs ? cs->flStyle : 0;
    setTextLimit(e, DefaultTextLimit);
    e->setReadOnly(style & ES_READONLY);
    e->setFrame(true);
    if (style & ES_RIGHT)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (style & ES_CENTER)
        e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if (style & ES_UNREADABLE)
        e->setEchoMode(QLineEdit::Password);
    if (cs && cs->pszText)
        e->setText(QString::fromUtf8(cs->pszText));
    applyWindowFont(hwnd);
    changedFlags()[hwnd] = false;
    QObject::connect(e, &QLineEdit::textChanged, e, [hwnd](const QString&) {
        if (!pmcore::findWindow(hwnd))
            return;  // the widget outlives its window by a little
        changedFlags()[hwnd] = true;
        notifyOwner(hwnd, EN_CHANGE);
    });
    return MRFROMLONG(FALSE);
}

MRESULT onQuerySel(HWND hwnd)
{
    QLineEdit* e = edit(hwnd);
    QString t = e->text();
    qsizetype start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    qsizetype end = e->hasSelectedText() ? e->selectionEnd() : e->cursorPosition();
    return MRFROM2SHORT(USHORT(codePointsBefore(t, start)), USHORT(codePointsBefore(t, end)));
}

MRESULT onSetSel(HWND hwnd, MPARAM mp1)
{
    QLineEdit* e = edit(hwnd);
    QString t = e->text();
    qsizetype a = utf16IndexOf(t, USHORT(SHORT1FROMMP(mp1)));
    qsizetype b = utf16IndexOf(t, USHORT(SHORT2FROMMP(mp1)));
    e->setSelection(int(a), int(b - a));
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT entryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QLineEdit* e = edit(hwnd);
    if (!e)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE:
        return onCreate(hwnd, mp2);
    case WM_DESTROY:
        changedFlags().erase(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETWINDOWPARAMS:
        return setTextParams(mp1, [e](const std::string& t) { e->setText(toQt(t)); });
    case WM_QUERYWINDOWPARAMS:
        return queryTextParams(mp1, fromQt(e->text()));
    case WM_CHAR:
        return charToNative(hwnd, mp1, mp2, false, false);
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_ENTRYFIELD);
    case WM_SETFOCUS:
        notifyOwner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case EM_SETTEXTLIMIT:
        setTextLimit(e, SHORT1FROMMP(mp1) > 0 ? USHORT(SHORT1FROMMP(mp1)) : DefaultTextLimit);
        return MRFROMLONG(TRUE);
    case EM_SETREADONLY: {
        bool old = e->isReadOnly();
        e->setReadOnly(SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(old);
    }
    case EM_QUERYREADONLY:
        return MRFROMLONG(e->isReadOnly());
    case EM_QUERYCHANGED: {
        bool changed = changedFlags()[hwnd];
        changedFlags()[hwnd] = false;
        return MRFROMLONG(changed);
    }
    case EM_QUERYSEL:
        return onQuerySel(hwnd);
    case EM_SETSEL:
        return onSetSel(hwnd, mp1);
    default:
        return nativeDefProc(hwnd, msg, mp1, mp2);
    }
}

void registerEntryField()
{
    pmcore::registerClass(pmcore::WindowClass{WC_ENTRYFIELD, entryFieldProc, 0, 0});
    registerNativeClass(WC_ENTRYFIELD,
                        [](HWND, QWidget* parent) -> QWidget* { return new QLineEdit(parent); });
}

}  // namespace pmqt
