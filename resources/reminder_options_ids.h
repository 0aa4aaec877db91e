// The reminder options dialog (dialog 12): its id, the ids of its controls and its template.
#pragma once

#include "platform/pm.h"

#include <cstdint>

constexpr std::uint32_t ReminderOptionsDialogId = 12;

constexpr std::uint16_t SnoozeTimeSpin = 262;
constexpr std::uint16_t ReplaySoundSpin = 263;
constexpr std::uint16_t DaysInAdvanceSpin = 264;
constexpr std::uint16_t ReminderOptionsOkButton = 1;

// Dialog 12.
DlgTemplate reminderOptionsDialog();
