// The options dialogs run from the calendar window's menu: the colour picker, the calendar
// colour options, the To Do list options and the calendar options with its sample.
#include "app/app_fixture.h"

#include "platform/seam/dialog_seam.h"
#include "resources/resource_ids.h"
#include "view/calendar_options_ids.h"
#include "view/color_options_dialog.h"
#include "view/color_options_ids.h"
#include "view/color_picker.h"
#include "view/color_picker_ids.h"
#include "view/todo_options_dialog.h"
#include "view/todo_options_ids.h"

namespace apptest {
namespace {

// These tests open each options dialog for real and work it like a user. A handler is registered
// with pmtest::onDialog before the call or click that opens the dialog, because that call does not
// return until the handler has closed it. A dialog that opens the colour picker needs a second
// handler, registered inside the first. Results are read from three places: the global settings,
// the controls themselves and the pixels of the sample. SetUp gives every test the same calendar
// file and a started application.
class OptionsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The file has to be there before start(), which opens the windows. It has no ShwToDo
        // entry, so the To Do window begins with its default, shown.
        writeFile("DEFAULT.CAL", calendarText({"ToDoWindow=10,10,200,150,0",
                                               "CalWindow=100,100,640,480,0", "NumReminders=0"}));
        start();
    }
    static std::string title(HWND dialog)
    {
        // Text beyond 127 characters would be cut off; the titles compared here are all under 50.
        char text[128] = "";
        WinQueryWindowText(dialog, sizeof text, text);
        return text;
    }
};

// The picker's cells run along the rows, five to a row, from colour -4 at row 1, column 1. The
// colour is therefore (row - 1) * 5 + column - 5: row 4, column 5 gives 15 and row 1, column 5
// gives 0. 16 would come after 15 and matches no cell.
TEST_F(OptionsTest, PickerSelectsTheStoredColourAndOkStoresTheChoice)
{
    struct Case {
        std::int32_t stored;
        USHORT row, column;  // 0: nothing selected
    };
    for (Case c : {Case{15, 4, 5}, Case{-4, 1, 1}, Case{0, 1, 5}, Case{16, 0, 0}}) {
        SCOPED_TRACE(c.stored);
        std::int32_t colour = c.stored;
        pmtest::onDialog(ColorPickerDialogId, [&](HWND picker) {
            EXPECT_EQ(title(picker), "A title");
            EXPECT_EQ(pmtest::valueSetSelection(picker, PickerColours),
                      std::make_pair(c.row, c.column));
            // OK without touching the value set. For 16 this means OK with nothing selected, which
            // must leave 16 in place and not store some default.
            pmtest::clickItem(picker, PickerOkButton);
        });
        ColorPicker(viewState.handles.calendar.client, "A title", colour);
        EXPECT_EQ(colour, c.stored) << "OK on what was there keeps it";
    }
    // Starting from 16, where no cell is selected, the 7 expected below can come only from the
    // click: (3 - 1) * 5 + 2 - 5 = 7.
    std::int32_t colour = 16;
    pmtest::onDialog(ColorPickerDialogId, [&](HWND picker) {
        pmtest::clickValueSetItem(picker, PickerColours, 3, 2);
        pmtest::clickItem(picker, PickerOkButton);
    });
    ColorPicker(viewState.handles.calendar.client, "A title", colour);
    EXPECT_EQ(colour, 7);
    pmtest::onDialog(ColorPickerDialogId, [&](HWND picker) {
        // This cell stands for -3, so a picker that stored the choice on the click, and not on OK,
        // would show up as -3 instead of 7.
        pmtest::clickValueSetItem(picker, PickerColours, 1, 2);
        pmtest::key(VK_ESC);
    });
    ColorPicker(viewState.handles.calendar.client, "A title", colour);
    EXPECT_EQ(colour, 7) << "Escape leaves it";
}

TEST_F(OptionsTest, EachColourButtonOpensThePickerUnderItsTitleOnItsSetting)
{
    // The pointer to member lets one loop check every button against the setting it should change,
    // without a branch for each.
    struct Case {
        USHORT id;
        std::int32_t Settings::*setting;
        const char* title;
    };
    const Case cases[] = {
        {LightButton, &Settings::Clr_Light, "Calendar Light Color"},
        {MiddleButton, &Settings::Clr_Middle, "Calendar Middle Color"},
        {DarkButton, &Settings::Clr_Dark, "Calendar Dark Color"},
        {TextButton, &Settings::Clr_Text, "Calendar Text Color"},
        {RemindDoneButton, &Settings::Clr_RemindDone, "Quick Reminder Event Text (Completed)"},
        {DoneTextButton, &Settings::Clr_DoneText, "Quick Reminder Event Text (Not Completed)"},
        {HighlightButton, &Settings::Clr_Highlight, "Day Highlight Background (Events incomplete)"},
        {HighTextButton, &Settings::Clr_HighTxt, "Day Highlight Text (Events incomplete)"},
        {DoneHighlightButton, &Settings::Clr_DoneHighlight,
         "Day Highlight Background (All events complete)"},
        {DayColorButton, &Settings::Clr_DayColor, "Day Highlight Text (All events complete)"},
    };
    pmtest::onDialog(ColorOptionsDialogId, [&](HWND dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.title);
            // A copy of all settings, taken anew for each button, so that a change to any other
            // field can be noticed below.
            Settings before = settings;
            pmtest::onDialog(ColorPickerDialogId, [&](HWND picker) {
                EXPECT_EQ(title(picker), c.title);
                pmtest::clickValueSetItem(picker, PickerColours, 2, 4);  // CLR_GREEN
                pmtest::clickItem(picker, PickerOkButton);
            });
            pmtest::clickItem(dialog, c.id);
            // Handles the waiting messages, so that the picker opened by the click has come and
            // gone before the setting is read.
            pmtest::runUntilIdle();
            EXPECT_EQ(settings.*c.setting, CLR_GREEN);
            // With the one expected change undone, the whole structure must equal the copy; a
            // button that also wrote a neighbouring setting fails here. It also gives the next
            // button unchanged settings to start from.
            settings.*c.setting = before.*c.setting;
            EXPECT_EQ(settings, before) << "only its own setting";
        }
        // The sample repaints with a colour at once.
        pmtest::onDialog(ColorPickerDialogId, [&](HWND picker) {
            pmtest::clickValueSetItem(picker, PickerColours, 2, 2);  // CLR_RED
            pmtest::clickItem(picker, PickerOkButton);
        });
        pmtest::clickItem(dialog, MiddleButton);
        pmtest::runUntilIdle();
        HWND sample = pmtest::control(dialog, ColorSample);
        // The point 20,20 lies inside the sample's frame, on the area filled with Clr_Middle. The
        // colour options dialog is still open here, so the red does not depend on its OK button.
        EXPECT_EQ(pmtest::pixel(sample, 20, 20), ULONG(colourIndexToRGB(CLR_RED)));
        // Without this click the dialog would stay open and WinDlgBox below would not return.
        pmtest::clickItem(dialog, ColorOptionsOkButton);
    });
    // Runs the dialog procedure directly, without the menu or the calendar options dialog that can
    // also open it.
    WinDlgBox(HWND_DESKTOP, viewState.handles.calendar.client, colorOptionsDialogProc, NULLHANDLE,
              ColorOptionsDialogId, nullptr);
}

TEST_F(OptionsTest, ToDoColoursApplyAtOnceAndShowToDoHidesTheWindow)
{
    HWND list = viewState.handles.toDo.extra;
    pmtest::onDialog(ToDoOptionsDialogId, [&](HWND dialog) {
        EXPECT_TRUE(pmtest::isChecked(dialog, ShowToDoCheck));
        pmtest::onDialog(ColorPickerDialogId, [&](HWND picker) {
            EXPECT_EQ(title(picker), ToDoBackgroundTitle);
            // Row 3, column 1 is (3 - 1) * 5 + 1 - 5 = 6, CLR_YELLOW. The picker has to start from
            // the colour the list really has.
            EXPECT_EQ(pmtest::valueSetSelection(picker, PickerColours),
                      std::make_pair(USHORT(3), USHORT(1)))
                << "the list's own yellow";
            pmtest::clickValueSetItem(picker, PickerColours, 2, 5);  // CLR_CYAN
            pmtest::clickItem(picker, PickerOkButton);
        });
        pmtest::clickItem(dialog, ToDoBackgroundButton);
        pmtest::runUntilIdle();
        // Asks the list control itself and not the settings, since the point is that the window
        // has changed while the dialog is still open.
        EXPECT_EQ(LONGFROMMR(WinSendMsg(list, MLM_QUERYBACKCOLOR, MPVOID, MPVOID)), CLR_CYAN)
            << "before OK";
        pmtest::onDialog(ColorPickerDialogId, [&](HWND picker) {
            EXPECT_EQ(title(picker), ToDoTextTitle);
            pmtest::clickValueSetItem(picker, PickerColours, 2, 1);  // CLR_BLUE
            pmtest::clickItem(picker, PickerOkButton);
        });
        pmtest::clickItem(dialog, ToDoTextButton);
        pmtest::runUntilIdle();
        EXPECT_EQ(LONGFROMMR(WinSendMsg(list, MLM_QUERYTEXTCOLOR, MPVOID, MPVOID)), CLR_BLUE);
        // The box was found checked above, so this one click clears it.
        pmtest::clickItem(dialog, ShowToDoCheck);
        pmtest::clickItem(dialog, ToDoOptionsOkButton);
    });
    command(CmdToDoOptions);
    EXPECT_EQ(settings.ToDoBColor, CLR_CYAN);
    EXPECT_EQ(settings.ToDoFColor, CLR_BLUE);
    EXPECT_EQ(settings.ShwToDo, 0);
    EXPECT_FALSE(WinIsWindowVisible(viewState.handles.toDo.frame));

    // Across a restart the window stays hidden.
    finish();
    std::string saved = readFile("DEFAULT.CAL");
    EXPECT_NE(saved.find("ShwToDo=0"), std::string::npos);
    pmtest::stop();
    // The globals outlive pmtest::stop. Put back to their defaults, they leave the saved file as
    // the only source of the hidden state after the second start.
    settings = Settings{};
    viewState = ViewState{};
    clearEvents();
    pmtest::start();
    finished = false;
    start();
    EXPECT_FALSE(WinIsWindowVisible(viewState.handles.toDo.frame));
}

TEST_F(OptionsTest, CalendarOptionsTakeEffectAtOnceAndEscapeKeepsThem)
{
    // 7 is outside the placements 1 to 3. Opening the dialog must show it as top-left without
    // rewriting it; only a click stores a valid number.
    settings.DayAlign = 7;
    settings.LabelDays = 1;
    settings.AbbrvWeekDays = 1;
    viewState.dates.displayedMonth = 3;  // not today's month
    pmtest::onDialog(CalendarOptionsDialogId, [&](HWND dialog) {
        EXPECT_TRUE(pmtest::isChecked(dialog, TopLeftRadio)) << "DayAlign 7 shows as top-left";
        EXPECT_EQ(settings.DayAlign, 7);
        HWND sample = pmtest::control(dialog, CalendarSample);
        LONG w = 0, h = 0;
        // The picture before any click, kept to be compared with the one after the weekday row is
        // switched off.
        std::vector<ULONG> withLabels = pmtest::grab(sample, &w, &h);

        pmtest::clickItem(dialog, LabelDaysCheck);
        EXPECT_EQ(settings.LabelDays, 0);
        EXPECT_EQ(settings.DayAlign, 1) << "the first click stores a placement";
        // Disabled but still checked: since every click reads all the boxes back, a cleared check
        // would lose the user's AbbrvWeekDays. The same holds for RemindIfDone below.
        EXPECT_FALSE(pmtest::isEnabled(dialog, AbbreviateDaysCheck));
        EXPECT_TRUE(pmtest::isChecked(dialog, AbbreviateDaysCheck));
        EXPECT_NE(pmtest::grab(sample, &w, &h), withLabels) << "the weekday row leaves at once";

        pmtest::clickItem(dialog, QuickReminderCheck);
        EXPECT_EQ(settings.UseQckReminder, 0);
        EXPECT_FALSE(pmtest::isEnabled(dialog, RemindIfDoneCheck));
        EXPECT_TRUE(pmtest::isChecked(dialog, RemindIfDoneCheck));
        EXPECT_EQ(settings.RemindIfDone, 1);

        pmtest::clickItem(dialog, CentredRadio);
        EXPECT_EQ(settings.DayAlign, 2);
        pmtest::clickItem(dialog, Draw3DCheck);
        EXPECT_EQ(settings.Drw3DCal, 0);

        // Today's frame (Clr_DayColor, red) shows only in today's month.
        auto redPixels = [&] {
            LONG cw = 0, ch = 0;
            std::vector<ULONG> p = pmtest::grab(sample, &cw, &ch);
            return std::count(p.begin(), p.end(), ULONG(colourIndexToRGB(CLR_RED)));
        };
        EXPECT_EQ(redPixels(), 0) << "March";
        viewState.dates.displayedMonth = 1;
        // Assigning to viewState tells no window about it, so the sample has to be marked for
        // repainting by hand.
        WinInvalidateRect(sample, nullptr, FALSE);
        EXPECT_GT(redPixels(), 20) << "January";

        // The colour options: its sample repaints here when it returns.
        pmtest::onDialog(ColorOptionsDialogId, [&](HWND colours) {
            // Changed directly, with no picker involved, so nothing repaints the outer sample
            // until the colour options dialog returns to the one that opened it.
            settings.Clr_Middle = CLR_GREEN;
            pmtest::clickItem(colours, ColorOptionsOkButton);
        });
        pmtest::clickItem(dialog, ChangeColorsButton);
        pmtest::runUntilIdle();
        EXPECT_EQ(pmtest::pixel(sample, 30, 30), ULONG(colourIndexToRGB(CLR_GREEN)));
        // Escape reaches the dialog as a cancel command and ends it. There is nothing to roll
        // back, because each click has already written the settings.
        pmtest::key(VK_ESC);
    });
    command(CmdCalendarOptions);
    EXPECT_EQ(settings.LabelDays, 0) << "Escape keeps the changes";
    EXPECT_EQ(settings.DayAlign, 2);
    EXPECT_EQ(settings.Drw3DCal, 0);
}

}  // namespace
}  // namespace apptest
