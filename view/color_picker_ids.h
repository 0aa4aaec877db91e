// The colour picker, dialog 9: a value set of the 20 colour indices. Its title is set when it
// opens.
#pragma once

#include <cstdint>

constexpr std::uint32_t ColorPickerDialogId = 9;

constexpr std::uint16_t PickerOkButton = 1;
constexpr std::uint16_t PickerColours = 243;  // the value set, 4 rows by 5 columns
constexpr std::uint16_t PickerPrompt = 103;

constexpr std::uint16_t PickerRows = 4;
constexpr std::uint16_t PickerColumns = 5;

// Makes dialog 9 known to the window layer.
void registerColorPickerDialog();
