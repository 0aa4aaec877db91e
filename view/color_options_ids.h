// The Calendar Color Options dialog, dialog 11: one button for each calendar colour, and a
// sample calendar.
#pragma once

#include <cstdint>

constexpr std::uint32_t ColorOptionsDialogId = 11;

constexpr std::uint16_t ColorOptionsOkButton = 1;
constexpr std::uint16_t LightButton = 257;
constexpr std::uint16_t MiddleButton = 258;
constexpr std::uint16_t DarkButton = 259;
constexpr std::uint16_t TextButton = 256;
constexpr std::uint16_t QuickReminderGroup = 105;
constexpr std::uint16_t RemindDoneButton = 251;
constexpr std::uint16_t DoneTextButton = 250;
constexpr std::uint16_t CalendarGroup = 108;
constexpr std::uint16_t HighlightGroup = 109;
constexpr std::uint16_t HighlightButton = 253;
constexpr std::uint16_t HighTextButton = 252;
constexpr std::uint16_t DoneHighlightButton = 255;
constexpr std::uint16_t DayColorButton = 254;
constexpr std::uint16_t ColorSampleFrame = 101;
constexpr std::uint16_t ColorSampleCaption = 102;
constexpr std::uint16_t ColorSample = 207;

// Makes dialog 11 known to the window layer.
void registerColorOptionsDialog();
