// The Calendar Options dialog, dialog 3: how the month view is drawn, with a live sample.
#pragma once

#include <cstdint>

constexpr std::uint32_t CalendarOptionsDialogId = 3;

constexpr std::uint16_t CalendarOptionsOkButton = 1;
constexpr std::uint16_t PlacementCaption = 50;
constexpr std::uint16_t Draw3DCheck = 203;
constexpr std::uint16_t TopLeftCorner = 52;
constexpr std::uint16_t TopRightCorner = 53;
constexpr std::uint16_t DayCellPicture = 54;
constexpr std::uint16_t TopLeftRadio = 200;   // DayAlign 1
constexpr std::uint16_t TopRightRadio = 202;  // DayAlign 3
constexpr std::uint16_t CentredRadio = 201;   // DayAlign 2
constexpr std::uint16_t LinesCheck = 204;
constexpr std::uint16_t PlacementBlankLine = 51;
constexpr std::uint16_t BorderAroundDayCheck = 206;
constexpr std::uint16_t QuickReminderCheck = 205;
constexpr std::uint16_t CalendarSample = 207;
constexpr std::uint16_t CalendarSampleFrame = 101;
constexpr std::uint16_t LabelDaysCheck = 208;
constexpr std::uint16_t AbbreviateDaysCheck = 211;  // enabled only while 208 is checked
constexpr std::uint16_t HighlightTodayCheck = 210;
constexpr std::uint16_t AbbreviateMonthCheck = 209;
constexpr std::uint16_t RemindIfDoneCheck = 213;  // enabled only while 205 is checked
constexpr std::uint16_t CalendarSampleCaption = 56;
constexpr std::uint16_t ChangeColorsButton = 260;

// Makes dialog 3 known to the window layer.
void registerCalendarOptionsDialog();
