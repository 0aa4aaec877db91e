// Spin buttons: numbers between limits and their wrap, a list of texts (the value is the
// index) and back to numbers, read-only, padding with zeros, the text limit, values outside
// the limits.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

constexpr ULONG Dlg = 120;
constexpr ULONG IdNumbers = 40, IdReadOnly = 41, IdPadded = 42;

const char* const Months[] = {"January", "February", "March"};

class SpinTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        registerDialogTemplate(dialogTemplate(
            Dlg, "Spins",
            {ctl(WC_SPINBUTTON, IdNumbers, "", SPBS_MASTER | SPBS_JUSTLEFT | WS_TABSTOP, 8, 90, 60,
                 12),
             ctl(WC_SPINBUTTON, IdReadOnly, "",
                 SPBS_MASTER | SPBS_READONLY | SPBS_JUSTRIGHT | WS_TABSTOP, 8, 70, 80, 12),
             ctl(WC_SPINBUTTON, IdPadded, "",
                 SPBS_MASTER | SPBS_PADWITHZEROS | SPBS_JUSTRIGHT | WS_TABSTOP, 8, 50, 40, 12),
             ctl(WC_BUTTON, DID_OK, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 150, 8, 40,
                 14)}));
    }
    void run(std::function<void(HWND)> act)
    {
        pmtest::onDialog(Dlg, [&](HWND d) {
            act(d);
            WinDismissDlg(d, DID_OK);
        });
        WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, Dlg, nullptr);
    }
};

void limits(HWND d, ULONG id, LONG lower, LONG upper)
{
    WinSendDlgItemMsg(d, id, SPBM_SETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
}
BOOL setValue(HWND d, ULONG id, LONG v)
{
    return LONGFROMMR(WinSendDlgItemMsg(d, id, SPBM_SETCURRENTVALUE, MPFROMLONG(v), MPVOID));
}

}  // namespace

TEST_F(SpinTest, NumbersTurnWithinTheirLimitsAndWrap)
{
    struct Step {
        int up;  // arrow clicks: positive up, negative down
        LONG value;
    };
    std::vector<std::pair<LONG, std::string>> seen;
    run([&](HWND d) {
        limits(d, IdNumbers, 1, 180);
        setValue(d, IdNumbers, 179);
        for (Step s : {Step{1, 180}, Step{1, 1}, Step{-1, 180}, Step{-2, 178}}) {
            if (s.up > 0)
                pmtest::spinUp(d, IdNumbers, s.up);
            else
                pmtest::spinDown(d, IdNumbers, -s.up);
            EXPECT_EQ(pmtest::spinValue(d, IdNumbers), s.value);
            seen.push_back({pmtest::spinValue(d, IdNumbers), pmtest::spinText(d, IdNumbers)});
        }
    });
    EXPECT_EQ(seen.back().second, "178");
}

// A value outside the limits is brought inside them: what is stored afterwards is always one
// the control offers.
TEST_F(SpinTest, ValuesOutsideTheLimitsAreBroughtInside)
{
    run([&](HWND d) {
        limits(d, IdNumbers, 1, 180);
        EXPECT_FALSE(setValue(d, IdNumbers, 200));
        EXPECT_EQ(pmtest::spinValue(d, IdNumbers), 180);
        EXPECT_FALSE(setValue(d, IdNumbers, 0));
        EXPECT_EQ(pmtest::spinValue(d, IdNumbers), 1);
        EXPECT_TRUE(setValue(d, IdNumbers, 9));
        EXPECT_EQ(pmtest::spinText(d, IdNumbers), "9");
    });
}

// What a typed number gives is what the control shows: a number more digits cannot bring inside
// the limits turns into the limit as it is typed, one still short of the lower limit turns into
// it when the field is left (Tab), and a number read while outside the limits (here set as the
// window text) counts as the nearest limit and is shown as that.
TEST_F(SpinTest, TypedNumbersShowTheValueTheyGive)
{
    struct Case {
        LONG lower, upper;
        const char* typed;
        const char* whileTyping;  // shown before the field is left
        const char* afterTab;
        LONG value;
    };
    const Case cases[] = {
        {0, 255, "300", "255", "255", 255}, {0, 255, "2560", "255", "255", 255},
        {0, 255, "250", "250", "250", 250}, {0, 255, "-5", "0", "0", 0},
        {10, 59, "5", "5", "10", 10},       {-20, -10, "-5", "-5", "-10", -10},
        {0, 255, "", "", "7", 7},  // nothing typed: the value held comes back
    };
    run([&](HWND d) {
        HWND spin = pmtest::control(d, IdNumbers);
        for (const Case& c : cases) {
            limits(d, IdNumbers, c.lower, c.upper);
            setValue(d, IdNumbers, 7);
            WinSetWindowText(spin, "");
            pmtest::typeInto(d, IdNumbers, c.typed);
            EXPECT_EQ(pmtest::spinText(d, IdNumbers), c.whileTyping) << c.typed;
            pmtest::key(VK_TAB);
            EXPECT_EQ(pmtest::spinText(d, IdNumbers), c.afterTab) << c.typed;
            EXPECT_EQ(pmtest::spinValue(d, IdNumbers), c.value) << c.typed;
        }
        limits(d, IdNumbers, 0, 59);
        WinSetWindowText(spin, "77");
        LONG v = -1;
        EXPECT_TRUE(LONGFROMMR(
            WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))));
        EXPECT_EQ(v, 59);
        EXPECT_EQ(pmtest::spinText(d, IdNumbers), "59");
        WinSetWindowText(spin, "x");
        EXPECT_FALSE(LONGFROMMR(
            WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))));
        EXPECT_EQ(v, 59) << "a text that is no number keeps the last value";
    });
}

// A list of texts: the value is the index; an empty list returns to numbers.
TEST_F(SpinTest, ArraysGiveTheIndexAndAnEmptyArrayReturnsToNumbers)
{
    run([&](HWND d) {
        WinSendDlgItemMsg(d, IdReadOnly, SPBM_SETARRAY, MPFROMP(Months), MPFROMLONG(3));
        setValue(d, IdReadOnly, 1);
        EXPECT_EQ(pmtest::spinText(d, IdReadOnly), "February");
        EXPECT_EQ(pmtest::spinValue(d, IdReadOnly), 1);
        pmtest::spinUp(d, IdReadOnly, 2);  // past March, round to January
        EXPECT_EQ(pmtest::spinText(d, IdReadOnly), "January");
        EXPECT_EQ(pmtest::spinValue(d, IdReadOnly), 0);

        WinSendDlgItemMsg(d, IdReadOnly, SPBM_SETARRAY, MPVOID, MPFROMLONG(0));
        limits(d, IdReadOnly, 1900, 2200);
        setValue(d, IdReadOnly, 1996);
        EXPECT_EQ(pmtest::spinText(d, IdReadOnly), "1996");
        EXPECT_EQ(pmtest::spinValue(d, IdReadOnly), 1996);
        pmtest::spinUp(d, IdReadOnly);
        EXPECT_EQ(pmtest::spinValue(d, IdReadOnly), 1997);
    });
}

// Read-only: typing changes nothing, the arrows still turn it.
TEST_F(SpinTest, ReadOnlyTakesNoTypingButTurns)
{
    run([&](HWND d) {
        limits(d, IdReadOnly, 1, 31);
        setValue(d, IdReadOnly, 10);
        pmtest::typeInto(d, IdReadOnly, "5");
        EXPECT_EQ(pmtest::spinText(d, IdReadOnly), "10");
        pmtest::spinDown(d, IdReadOnly);
        EXPECT_EQ(pmtest::spinValue(d, IdReadOnly), 9);
    });
}

TEST_F(SpinTest, PaddedNumbersFillTheTextLimitWithZeros)
{
    struct Case {
        USHORT limit;
        LONG value;
        const char* shown;
    };
    run([&](HWND d) {
        limits(d, IdPadded, 0, 59);
        for (Case c : {Case{2, 5, "05"}, Case{2, 0, "00"}, Case{2, 59, "59"}, Case{3, 7, "007"}}) {
            WinSendDlgItemMsg(d, IdPadded, SPBM_SETTEXTLIMIT, MPFROMSHORT(c.limit), MPVOID);
            setValue(d, IdPadded, c.value);
            EXPECT_EQ(pmtest::spinText(d, IdPadded), c.shown) << "value " << c.value;
            EXPECT_EQ(pmtest::spinValue(d, IdPadded), c.value);
        }
        // The text limit also limits typing.
        WinSendDlgItemMsg(d, IdPadded, SPBM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
        WinSetWindowText(pmtest::control(d, IdPadded), "");
        pmtest::typeInto(d, IdPadded, "123");
        EXPECT_EQ(pmtest::spinText(d, IdPadded), "12");
    });
}
