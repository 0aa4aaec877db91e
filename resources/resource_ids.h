// The ids of the program's resources (menu, dialog templates, icons) and of menu 2's items.
#pragma once

#include <cstdint>

// Menu 2 and icon 2 belong to the calendar window, icon 8 to the To Do list window.
constexpr std::uint32_t CalendarResourceId = 2;
constexpr std::uint32_t ToDoResourceId = 8;

constexpr std::uint32_t AboutDialogId = 4;

// The items of menu 2. CmdFile and CmdOptions open submenus and never arrive as commands.
constexpr std::uint16_t CmdFile = 110;
constexpr std::uint16_t CmdNew = 116;
constexpr std::uint16_t CmdOpen = 117;
constexpr std::uint16_t CmdSave = 114;
constexpr std::uint16_t CmdSaveAs = 115;
constexpr std::uint16_t CmdAbout = 4;
constexpr std::uint16_t CmdExit = 109;
constexpr std::uint16_t CmdOptions = 400;
constexpr std::uint16_t CmdCalendarOptions = 112;
constexpr std::uint16_t CmdToDoOptions = 118;
constexpr std::uint16_t CmdReminderOptions = 119;

// The About dialog's controls.
constexpr std::uint16_t AboutOkButton = 1;

// Makes menu 2, the About dialog (dialog 4) and icons 2 and 8 known to the window layer; each
// subsystem registers its own dialogs (registerViewDialogs() and the like); start-up makes
// all of them known through registerTemplates() (app/startup.h).
void registerResources();
