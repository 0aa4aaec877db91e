// The settings record and the one table of what the calendar file reader accepts.
#include "model/settings.h"

#include <array>

// Holds the one global options record, built with the defaults given in its struct, and a constant
// table that ties keys of the calendar file to fields of that record. A row names its field by
// member pointer, so the rule fits any Settings object and holds no value itself. Readers get at
// the table either whole, in file order, or one key at a time.
Settings settings;

namespace {

using S = Settings;
using K = SettingKind;
using E = SettingEffect;

// The size is written out and must grow with each new row: a count larger than the rows would
// leave rules with an empty key at the end. Bounds matter to the Range rows; the 0, 0 in others
// merely fills the places before the effect.
const std::array<SettingRule, 33> Rules = {{
    {"ToDoWindow", K::Window, &S::ToDoWindow, 0, 0, E::ToDoPlacement},
    {"CalWindow", K::Window, &S::CalWindow, 0, 0, E::CalPlacement},
    {"ToDoBColor", K::Number, &S::ToDoBColor, 0, 0, E::ToDoBackColour},
    {"ToDoFColor", K::Number, &S::ToDoFColor, 0, 0, E::ToDoTextColour},
    {"Clr_HighTxt", K::Number, &S::Clr_HighTxt},
    {"Clr_DayColor", K::Number, &S::Clr_DayColor},
    {"Clr_Highlight", K::Number, &S::Clr_Highlight},
    {"Clr_DoneHighlight", K::Number, &S::Clr_DoneHighlight},
    {"Clr_DoneText", K::Number, &S::Clr_DoneText},
    {"Clr_Text", K::Number, &S::Clr_Text},
    {"Clr_RemindDone", K::Number, &S::Clr_RemindDone},
    {"Clr_Light", K::Number, &S::Clr_Light},
    {"Clr_Middle", K::Number, &S::Clr_Middle},
    {"Clr_Dark", K::Number, &S::Clr_Dark},
    {"DayAlign", K::Range, &S::DayAlign, 1, 3},
    {"DrwCalBdrLines", K::Range, &S::DrwCalBdrLines, 0, 1},
    {"DrwBdrAroundDay", K::Range, &S::DrwBdrAroundDay, 0, 1},
    {"Drw3DCal", K::Range, &S::Drw3DCal, 0, 1},
    {"ShwToDo", K::Range, &S::ShwToDo, 0, 1},
    {"UseQckReminder", K::Range, &S::UseQckReminder, 0, 1},
    {"ShwCalCtrls", K::Range, &S::ShwCalCtrls, 0, 1},
    {"ShwToDoCtrls", K::Range, &S::ShwToDoCtrls, 0, 1},
    {"LabelDays", K::Range, &S::LabelDays, 0, 1},
    {"AbbrvWeekDays", K::Range, &S::AbbrvWeekDays, 0, 1},
    {"AbbrvMonth", K::Range, &S::AbbrvMonth, 0, 1},
    {"HighlightToday", K::Range, &S::HighlightToday, 0, 1},
    // These five take any number; a flag of 2 simply means on.
    {"RemindIfDone", K::LowByte, &S::RemindIfDone},
    {"AskBeforeDelete", K::LowByte, &S::AskBeforeDelete},
    {"ReplaySound", K::LowByte, &S::ReplaySound},
    {"SnoozeTime", K::LowByte, &S::SnoozeTime},
    {"DaysInAdvance", K::LowByte, &S::DaysInAdvance},
    {"ToDoFont", K::Font, &S::ToDoFont, 0, 0, E::ToDoFont},
    {"CalFont", K::Font, &S::CalFont, 0, 0, E::CalFont},
}};

}  // namespace

std::span<const SettingRule> settingRules()
{
    return Rules;
}

// Scans the table from the top; the pointer refers to the static table, so callers need not free
// it.
const SettingRule* findSettingRule(std::string_view key)
{
    for (const SettingRule& rule : Rules) {
        if (rule.key == key)
            return &rule;
    }
    return nullptr;
}
