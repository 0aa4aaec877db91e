// The user's options, named by their keys in the calendar file, and what the file reader
// accepts for each key.
#pragma once

#include "model/event.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

// Frame position and size of a top-level window, PM desktop coordinates (origin lower left).
struct WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Longest font text a window holds ("10.Helv" and the like), in characters.
constexpr std::size_t MaxFontChars = 127;

// One global record; the fields stand in the order the calendar file writes them. Colours are
// indexes of the default colour table, -4 to 15. Flags are 0 or 1 in the file, and any non-zero
// value means on. The window rectangles and fonts live in the windows themselves: these fields
// hold what the calendar file last gave or took.
struct Settings {
    WindowRect ToDoWindow;
    WindowRect CalWindow;
    std::int32_t ToDoBColor = 6;         // CLR_YELLOW
    std::int32_t ToDoFColor = -1;        // CLR_BLACK
    std::int32_t Clr_HighTxt = 2;        // CLR_RED
    std::int32_t Clr_DayColor = 2;       // CLR_RED
    std::int32_t Clr_Highlight = 6;      // CLR_YELLOW
    std::int32_t Clr_DoneHighlight = 5;  // CLR_CYAN
    std::int32_t Clr_DoneText = -1;      // CLR_BLACK
    std::int32_t Clr_Text = -1;          // CLR_BLACK
    std::int32_t Clr_RemindDone = 8;     // CLR_DARKGRAY
    std::int32_t Clr_Light = -2;         // CLR_WHITE
    std::int32_t Clr_Middle = 15;        // CLR_PALEGRAY
    std::int32_t Clr_Dark = 8;           // CLR_DARKGRAY
    std::int32_t DayAlign = 3;           // 1 upper left, 2 centre, 3 upper right
    std::uint8_t DrwCalBdrLines = 1;
    std::uint8_t DrwBdrAroundDay = 1;
    std::uint8_t Drw3DCal = 1;
    std::uint8_t ShwToDo = 1;
    std::uint8_t UseQckReminder = 1;
    std::uint8_t ShwCalCtrls = 1;
    std::uint8_t ShwToDoCtrls = 1;
    std::uint8_t LabelDays = 0;
    std::uint8_t AbbrvWeekDays = 1;
    std::uint8_t AbbrvMonth = 0;
    std::uint8_t HighlightToday = 1;
    std::uint8_t RemindIfDone = 1;
    std::uint8_t AskBeforeDelete = 1;
    std::uint8_t ReplaySound = 5;    // minutes, 0 = no replay
    std::uint8_t SnoozeTime = 9;     // minutes
    std::uint8_t DaysInAdvance = 7;  // days
    OwnedText ToDoFont;              // absent: the window has no font of its own ("none")
    OwnedText CalFont;
    friend bool operator==(const Settings&, const Settings&) = default;
};

extern Settings settings;

// How the calendar file reader takes a key's value.
enum class SettingKind : std::uint8_t {
    Window,   // five numbers: x, y, cx, cy, then the minimised flag
    Number,   // any number
    Range,    // a number from lowest to highest; anything else is a bad line
    LowByte,  // any number, its low 8 bits
    Font,     // a font text; "none" leaves the window's font alone
};

// What else the reader does with a value as soon as it has stored it.
enum class SettingEffect : std::uint8_t {
    None,
    ToDoTextColour,
    ToDoBackColour,
    ToDoFont,
    CalFont,
    ToDoPlacement,
    CalPlacement,
};

using SettingField = std::variant<WindowRect Settings::*, std::int32_t Settings::*,
                                  std::uint8_t Settings::*, OwnedText Settings::*>;

struct SettingRule {
    std::string_view key;
    SettingKind kind;
    SettingField field;
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    SettingEffect effect = SettingEffect::None;
};

// Every setting in the order the calendar file writes them.
std::span<const SettingRule> settingRules();
// The rule of a key (exact, case-sensitive), or null.
const SettingRule* findSettingRule(std::string_view key);
