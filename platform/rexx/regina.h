// The one door to the Regina interpreter: RexxStart's arguments in plain C++ types, and
// external functions registered in-process. Only regina.cpp sees Regina's own declarations.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pmrexx {

struct Text {
    unsigned long length = 0;
    char* pointer = nullptr;
};

struct ExitEntry {
    const char* name;
    long code;  // 0 ends the list
};

// The interpreter's library, opened by reginaStart on the first script.
constexpr const char* DefaultReginaSoname = "libregina.so.3";

// What reginaStart and reginaRegisterFunction answer when the interpreter cannot be opened:
// positive, as RexxStart answers for a script it could not start, and the interpreter's own
// code for a library that fails to load.
constexpr long ReginaMissing = 50;

// True once the interpreter is open; tries to open it on the first call.
bool reginaAvailable();

// For the test seam: the library the next call opens (null: the interpreter's own). A name
// that names no library makes the interpreter missing until it is set back.
void setReginaSoname(const char* soname);

// Regina's RexxStart with the same arguments, and two system exits of ours around the
// caller's: every host command of the script fails without running (rc -1), and the handlers
// of SIGTERM, SIGINT and SIGHUP the caller had serve the script too and are in place when the
// call returns (a caller's own RXINI exit is not called). result->pointer may come back
// allocated by the interpreter (release it with reginaFree). ReginaMissing when the
// interpreter is not installed.
long reginaStart(long argCount, const Text* args, const char* programName, Text* instore,
                 const char* envName, long callType, const ExitEntry* exits, short* returnCode,
                 Text* result);
void reginaFree(void* block);

// An external function of the process: returns false for an incorrect call, which stops the
// script with REXX error 40.
using ExternalFunction = bool (*)(std::span<const std::string_view> args, std::string& result);

// Registers function under name (case does not matter, as in REXX) with
// RexxRegisterFunctionExe. Returns the interpreter's code: 0 registered, 10 already there;
// ReginaMissing when the interpreter is not installed.
unsigned long reginaRegisterFunction(const char* name, ExternalFunction function);

}  // namespace pmrexx
