// The To Do List Options dialog, dialog 6.
#pragma once

#include <cstdint>

constexpr std::uint32_t ToDoOptionsDialogId = 6;

constexpr std::uint16_t ToDoOptionsOkButton = 1;
constexpr std::uint16_t ShowToDoCheck = 234;
constexpr std::uint16_t ToDoBackgroundButton = 232;
constexpr std::uint16_t ToDoTextButton = 233;

// Makes dialog 6 known to the window layer.
void registerToDoOptionsDialog();
