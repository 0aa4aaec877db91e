// The spin button (WC_SPINBUTTON): a Qt spin box that shows either numbers between limits or
// a list of texts, wrapping round at either end as PM's do. Handles SPBM_SETLIMITS,
// SPBM_QUERYLIMITS, SPBM_SETCURRENTVALUE, SPBM_QUERYVALUE, SPBM_SETARRAY (an empty list returns
// it to numbers; with a list the value is the index), SPBM_SETTEXTLIMIT, SPBM_SPINUP,
// SPBM_SPINDOWN and the window text; SPBS_READONLY (the arrows still turn it), SPBS_JUSTLEFT,
// SPBS_JUSTRIGHT, SPBS_JUSTCENTER, SPBS_NUMERICONLY and SPBS_PADWITHZEROS (numbers padded to
// the text limit). Reports SPBN_CHANGE, SPBN_UPARROW, SPBN_DOWNARROW to its owner.
// What it shows is what it gives back: a number typed beyond a limit that more digits cannot
// bring back turns into that limit at once, a typed number outside the limits counts as the
// nearest limit when the value is read, and leaving the field shows the value it then holds.
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/window.h"
#include "platform/qt/controls_shared.h"

namespace pmqt {
namespace {

class SpinBox : public QAbstractSpinBox {
public:
    SpinBox(HWND hwnd, QWidget* parent) : QAbstractSpinBox(parent), hwnd_(hwnd)
    {
        setWrapping(true);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        setKeyboardTracking(false);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { limitTyping(); });
    }

    QLineEdit* edit() const { return lineEdit(); }

    // The model.
    bool isArray() const { return !array_.empty(); }
    LONG value() const { return isArray() ? LONG(index_) : value_; }
    LONG lower() const { return lower_; }
    LONG upper() const { return upper_; }
    void setPad(bool pad)
    {
        pad_ = pad;
        show();
    }
    void setNumericOnly(bool numeric)
    {
        numeric_ = numeric;
        lineEdit()->setValidator(numeric ? new QRegularExpressionValidator(
                                               QRegularExpression(QStringLiteral("-?[0-9]*")), this)
                                         : nullptr);
    }
    void setTextLimit(int limit)
    {
        limit_ = limit;
        lineEdit()->setMaxLength(limit > 0 ? limit : 32767);
        show();
    }
    void setLimits(LONG upper, LONG lower)
    {
        upper_ = std::max(upper, lower);
        lower_ = std::min(upper, lower);
        value_ = std::clamp(value_, lower_, upper_);
        if (!isArray())
            show();
    }
    // A value outside the limits is brought inside them, so that what the control shows and
    // gives back is always one it offers.
    bool setCurrent(LONG v)
    {
        bool inside;
        if (isArray()) {
            LONG last = LONG(array_.size()) - 1;
            inside = v >= 0 && v <= last;
            index_ = size_t(std::clamp<LONG>(v, 0, last));
        } else {
            inside = v >= lower_ && v <= upper_;
            value_ = std::clamp(v, lower_, upper_);
        }
        show();
        changed();
        return inside;
    }
    void setArray(std::vector<QString> texts)
    {
        array_ = std::move(texts);
        index_ = 0;
        show();
    }
    // The typed text taken into the value when it is one the control offers; a number outside
    // the limits is taken as the nearest limit.
    bool takeTyped(bool update)
    {
        QString typed = lineEdit()->text().trimmed();
        if (isArray()) {
            for (size_t i = 0; i < array_.size(); ++i)
                if (array_[i].compare(typed, Qt::CaseInsensitive) == 0) {
                    if (update)
                        index_ = i;
                    return true;
                }
            return typed == array_[index_];
        }
        bool ok = false;
        long long v = typed.toLongLong(&ok);
        if (!ok)
            return false;
        if (update)
            value_ = LONG(std::clamp<long long>(v, lower_, upper_));
        return true;
    }
    QString current() const { return isArray() ? array_[index_] : number(value_); }
    QString number(LONG v) const
    {
        QString text = QString::number(v);
        int width = limit_ > 0 ? limit_ : int(QString::number(upper_).size());
        if (pad_ && v >= 0 && text.size() < width)
            text = QString(width - text.size(), QLatin1Char('0')) + text;
        return text;
    }
    // Leaving the field: the typed text becomes the value it stands for, or gives way to the
    // value held.
    void settle()
    {
        LONG before = value();
        takeTyped(true);
        show();
        if (value() != before)
            changed();
    }
    void show() { lineEdit()->setText(current()); }

    void stepBy(int steps) override
    {
        takeTyped(true);
        if (isArray()) {
            long n = long(array_.size());
            index_ = size_t(((long(index_) + steps) % n + n) % n);
        } else {
            long span = long(upper_) - long(lower_) + 1;
            long v = (long(value_) - lower_ + steps) % span;
            value_ = LONG((v < 0 ? v + span : v) + lower_);
        }
        show();
        notifyOwner(hwnd_, steps > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
        changed();
    }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    void changed() { notifyOwner(hwnd_, SPBN_CHANGE); }

    // A typed number that further digits can only take further from the limits (above the
    // upper one when not negative, below the lower one when negative) shows that limit.
    void limitTyping()
    {
        if (isArray())
            return;
        bool ok = false;
        long long v = lineEdit()->text().trimmed().toLongLong(&ok);
        if (ok && ((v >= 0 && v > upper_) || (v < 0 && v < lower_)))
            lineEdit()->setText(number(v > upper_ ? upper_ : lower_));
    }

    HWND hwnd_;
    std::vector<QString> array_;
    size_t index_ = 0;
    LONG value_ = 0;
    LONG lower_ = 0;
    LONG upper_ = 100;
    int limit_ = 0;
    bool pad_ = false;
    bool numeric_ = false;
};

SpinBox* spin(HWND hwnd)
{
    return dynamic_cast<SpinBox*>(nativeWidget(hwnd));
}

MRESULT onCreate(HWND hwnd, MPARAM mp2)
{
    SpinBox* s = spin(hwnd);
    auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
    ULONG style = cs ? cs->flStyle : 0;
    // Read-only keeps the text from typing only; the arrows still turn the value.
    s->edit()->setReadOnly(style & SPBS_READONLY);
    ULONG just = style & SPBS_JUSTCENTER;
    Qt::Alignment align = Qt::AlignVCenter;
    if (just == SPBS_JUSTRIGHT)
        align |= Qt::AlignRight;
    else if (just == SPBS_JUSTCENTER)
        align |= Qt::AlignHCenter;
    else
        align |= Qt::AlignLeft;
    s->setAlignment(align);
    s->setFrame(!(style & SPBS_NOBORDER));
    s->setNumericOnly(style & SPBS_NUMERICONLY);
    s->setPad(style & SPBS_PADWITHZEROS);
    applyWindowFont(hwnd);
    s->show();
    return MRFROMLONG(FALSE);
}

MRESULT onSetArray(SpinBox* s, MPARAM mp1, MPARAM mp2)
{
    auto** texts = static_cast<PSZ*>(PVOIDFROMMP(mp1));
    USHORT count = USHORT(LONGFROMMP(mp2));
    std::vector<QString> array;
    for (USHORT i = 0; texts && i < count; ++i)
        array.push_back(QString::fromUtf8(texts[i] ? texts[i] : ""));
    s->setArray(std::move(array));
    return MRFROMLONG(TRUE);
}

// mp1: a LONG for the value (the index with a list) or, with a size in mp2's low half, a
// buffer for the text. mp2's high half: SPBQ_UPDATEIFVALID, SPBQ_ALWAYSUPDATE, SPBQ_DONOTUPDATE.
MRESULT onQueryValue(SpinBox* s, MPARAM mp1, MPARAM mp2)
{
    USHORT size = USHORT(SHORT1FROMMP(mp2));
    USHORT how = USHORT(SHORT2FROMMP(mp2));
    bool valid = s->takeTyped(how != SPBQ_DONOTUPDATE);
    if (how == SPBQ_ALWAYSUPDATE || (how == SPBQ_UPDATEIFVALID && valid))
        s->show();
    if (size > 0) {
        char* buffer = static_cast<char*>(PVOIDFROMMP(mp1));
        if (buffer) {
            std::string text = fromQt(s->current());
            size_t n = std::min<size_t>(text.size(), size - 1);
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
    } else if (LONG* out = static_cast<LONG*>(PVOIDFROMMP(mp1))) {
        *out = s->value();
    }
    return MRFROMLONG(valid);
}

}  // namespace

MRESULT spinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    SpinBox* s = spin(hwnd);
    if (!s)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_CREATE:
        return onCreate(hwnd, mp2);
    case WM_SETWINDOWPARAMS:
        return setTextParams(mp1, [s](const std::string& t) { s->edit()->setText(toQt(t)); });
    case WM_QUERYWINDOWPARAMS:
        return queryTextParams(mp1, fromQt(s->edit()->text()));
    case WM_CHAR:
        return charToNative(hwnd, mp1, mp2, false, true);
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_ENTRYFIELD | DLGC_WANTARROWS);
    case WM_SETFOCUS:
        if (!SHORT1FROMMP(mp2))
            s->settle();
        return nativeDefProc(hwnd, msg, mp1, mp2);
    case SPBM_SETLIMITS:
        s->setLimits(LONG(LONGFROMMP(mp1)), LONG(LONGFROMMP(mp2)));
        return MRFROMLONG(TRUE);
    case SPBM_QUERYLIMITS:
        if (LONG* upper = static_cast<LONG*>(PVOIDFROMMP(mp1)))
            *upper = s->upper();
        if (LONG* lower = static_cast<LONG*>(PVOIDFROMMP(mp2)))
            *lower = s->lower();
        return MRFROMLONG(TRUE);
    case SPBM_SETCURRENTVALUE:
        return MRFROMLONG(s->setCurrent(LONG(LONGFROMMP(mp1))));
    case SPBM_QUERYVALUE:
        return onQueryValue(s, mp1, mp2);
    case SPBM_SETARRAY:
        return onSetArray(s, mp1, mp2);
    case SPBM_SETTEXTLIMIT:
        s->setTextLimit(USHORT(SHORT1FROMMP(mp1)));
        return MRFROMLONG(TRUE);
    case SPBM_SPINUP:
        s->stepBy(int(LONGFROMMP(mp1) ? LONGFROMMP(mp1) : 1));
        return MRFROMLONG(TRUE);
    case SPBM_SPINDOWN:
        s->stepBy(-int(LONGFROMMP(mp1) ? LONGFROMMP(mp1) : 1));
        return MRFROMLONG(TRUE);
    default:
        return nativeDefProc(hwnd, msg, mp1, mp2);
    }
}

void registerSpinButton()
{
    pmcore::registerClass(pmcore::WindowClass{WC_SPINBUTTON, spinButtonProc, 0, 0});
    registerNativeClass(WC_SPINBUTTON, [](HWND hwnd, QWidget* parent) -> QWidget* {
        return new SpinBox(hwnd, parent);
    });
}

}  // namespace pmqt
