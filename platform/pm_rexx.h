// The REXX interpreter's SAA interface, as the program calls it: strings, exits, the call
// types and RexxStart. Declared here for the program; the layer runs the scripts through the
// REXX interpreter installed on the system.
#pragma once

#include "platform/pm_types.h"

// A counted string; strptr may be null (an absent string) and need not be terminated.
struct RXSTRING {
    ULONG strlength;
    PCH strptr;
};
typedef RXSTRING* PRXSTRING;

inline void MAKERXSTRING(RXSTRING& s, PCH text, ULONG length)
{
    s.strptr = text;
    s.strlength = length;
}

// One entry of a system exit list; a list ends with an entry whose code is RXENDLST.
struct RXSYSEXIT {
    PSZ sysexit_name;
    LONG sysexit_code;
};
typedef RXSYSEXIT* PRXSYSEXIT;
constexpr LONG RXENDLST = 0;

// How a script is called: as a command, a subroutine or a function.
constexpr LONG RXCOMMAND = 0;
constexpr LONG RXSUBROUTINE = 1;
constexpr LONG RXFUNCTION = 2;

typedef SHORT* PSHORT;

// Runs a REXX program: from instore[0] (its source) when instore is given, else from the file
// programName. Returns 0 when the interpreter ran the program through, negative when it stopped
// with REXX error -return, positive when it could not start. A result the interpreter had to
// allocate is released with RexxFreeMemory.
APIRET RexxStart(LONG argCount, PRXSTRING argList, PCSZ programName, PRXSTRING instore,
                 PCSZ envName, LONG callType, PRXSYSEXIT exits, PSHORT returnCode,
                 PRXSTRING result);

APIRET RexxFreeMemory(PVOID block);
