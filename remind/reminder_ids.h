// The reminder dialog (dialog 10): its id and the ids of its controls.
#pragma once

#include <cstdint>

constexpr std::uint32_t ReminderDialogId = 10;

constexpr std::uint16_t ReminderNameField = 249;  // read-only MLE with the event's name
constexpr std::uint16_t MarkDoneButton = 245;
constexpr std::uint16_t ReviseButton = 246;
constexpr std::uint16_t EraseButton = 247;
constexpr std::uint16_t DeferButton = 248;  // labelled when the dialog opens

// Makes dialog 10, system-modal, known to the window layer.
void registerReminderDialog();
