// Dialog 5, the event list of a day: its id and the ids of its controls.
#pragma once

#include <cstdint>

constexpr std::uint32_t EventListDialogId = 5;

constexpr std::uint16_t EventListDoneButton = 1;
constexpr std::uint16_t EventListBox = 212;
constexpr std::uint16_t EventListNewButton = 222;
constexpr std::uint16_t EventListDeleteButton = 223;
constexpr std::uint16_t EventListModifyButton = 224;

// Makes dialog 5 known to the window layer.
void registerEventListDialog();
