// The multimedia string commands of the layer: a device opened under an alias, a wave file
// loaded into it, played, closed. What the layer understands:
//   open waveaudio [alias NAME] [shareable] [wait]
//   load NAME PATH [wait]      PATH is everything up to a final " wait", blanks included
//   play NAME [wait]           plays the loaded file to its end before returning
//   close NAME [wait]
// Every command waits; keywords are case-blind. A PATH without a directory that names no file
// here is looked for among the program's own sounds.
#pragma once

#include "platform/pm_types.h"

// Error codes; 0 is success.
constexpr ULONG MCIERR_SUCCESS = 0;
constexpr ULONG MCIERR_BASE = 5000;
constexpr ULONG MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 1;
constexpr ULONG MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 2;
constexpr ULONG MCIERR_MISSING_PARAMETER = MCIERR_BASE + 3;
constexpr ULONG MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 4;  // no device of that alias
constexpr ULONG MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 5;
constexpr ULONG MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 6;  // the sound output cannot open
constexpr ULONG MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 7;
constexpr ULONG MCIERR_UNSUPPORTED_FILE = MCIERR_BASE + 8;   // not a sound file we can read
constexpr ULONG MCIERR_NO_ELEMENT_LOADED = MCIERR_BASE + 9;  // play before load
constexpr ULONG MCIERR_OUTPUT_FAILED = MCIERR_BASE + 10;     // the output stopped while playing

// Runs one command. returnString (returnLength bytes, may be null) gets the command's text
// result, empty for every command here; callback and userParm are for notifications, which
// the layer does not send.
ULONG mciSendString(PCSZ command, PSZ returnString, USHORT returnLength, HWND callback,
                    USHORT userParm);
