// Dialog 7, the event editor: its id and the ids of its controls.
#pragma once

#include <cstdint>

// Ties the dialog's layout to its behaviour by number. The template gives these ids to the
// controls it creates, and the editor's procedure uses them to read and set those controls and to
// tell which one sent a WM_CONTROL or WM_COMMAND. An id must therefore stay unique within the
// dialog.
constexpr std::uint32_t EventEditorDialogId = 7;

constexpr std::uint16_t EditorOkButton = 1;
// Has the value of DID_CANCEL, the id Presentation Manager puts in the command it sends for
// Escape; with another number, Escape would no longer close the editor.
constexpr std::uint16_t EditorCancelButton = 2;
// The reminder kind radio buttons: their ids are the kinds they store.
constexpr std::uint16_t EditorVisualRadio = 4;
// A click stores the id narrowed to 8 bits, and on opening the radio button whose id equals the
// stored kind is checked, so the three kinds must stay below 256.
constexpr std::uint16_t EditorAudibleRadio = 5;
constexpr std::uint16_t EditorBothRadio = 6;
constexpr std::uint16_t EditorNameLabel = 101;
constexpr std::uint16_t EditorDateLabel = 103;
constexpr std::uint16_t EditorDateLabel2 = 102;
constexpr std::uint16_t EditorTimeLabel = 104;
constexpr std::uint16_t EditorTimeLabel2 = 105;
constexpr std::uint16_t EditorDayLabel = 107;
constexpr std::uint16_t EditorHourLabel = 113;
constexpr std::uint16_t EditorMinuteLabel = 114;
constexpr std::uint16_t EditorDaysAheadLabel = 119;
constexpr std::uint16_t EditorToDoGroup = 120;
constexpr std::uint16_t EditorReminderGroup = 133;
constexpr std::uint16_t EditorRepetitionGroup = 135;
constexpr std::uint16_t EditorHourSpin = 214;
constexpr std::uint16_t EditorMinuteSpin = 215;
constexpr std::uint16_t EditorNameField = 218;
constexpr std::uint16_t EditorDaySpin = 219;
constexpr std::uint16_t EditorMonthSpin = 220;
constexpr std::uint16_t EditorYearSpin = 221;
constexpr std::uint16_t EditorReminderBox = 225;
constexpr std::uint16_t EditorByMinutesRadio = 226;
constexpr std::uint16_t EditorByDaysRadio = 227;
constexpr std::uint16_t EditorMinutesSpin = 228;
constexpr std::uint16_t EditorDaysSpin = 229;
constexpr std::uint16_t EditorMinutesLabel = 230;
constexpr std::uint16_t EditorDaysLabel = 231;
constexpr std::uint16_t EditorCompletedBox = 235;
constexpr std::uint16_t EditorToDoBox = 236;
constexpr std::uint16_t EditorDaysAheadSpin = 237;
constexpr std::uint16_t EditorMonthLabel = 238;
constexpr std::uint16_t EditorYearLabel = 239;
constexpr std::uint16_t EditorEveryMonthBox = 240;
constexpr std::uint16_t EditorEveryYearBox = 241;
constexpr std::uint16_t EditorSoundButton = 242;
constexpr std::uint16_t EditorSoundField = 244;

// Makes dialog 7 known to the window layer.
void registerEventEditorDialog();
