// The reminder options dialog (dialog 12): its id and the ids of its controls.
#pragma once

#include <cstdint>

constexpr std::uint32_t ReminderOptionsDialogId = 12;

constexpr std::uint16_t SnoozeTimeSpin = 262;
constexpr std::uint16_t ReplaySoundSpin = 263;
constexpr std::uint16_t DaysInAdvanceSpin = 264;
constexpr std::uint16_t ReminderOptionsOkButton = 1;

// Makes dialog 12 known to the window layer.
void registerReminderOptionsDialog();
