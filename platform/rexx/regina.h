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

// Regina's RexxStart with the same arguments, and one system exit of ours before the caller's:
// every host command of the script fails without running (rc -1); result->pointer may come back allocated by
// the interpreter (release it with reginaFree).
long reginaStart(long argCount, const Text* args, const char* programName, Text* instore,
                 const char* envName, long callType, const ExitEntry* exits,
                 short* returnCode, Text* result);
void reginaFree(void* block);

// An external function of the process: returns false for an incorrect call, which stops the
// script with REXX error 40.
using ExternalFunction = bool (*)(std::span<const std::string_view> args, std::string& result);

// Registers function under name (case does not matter, as in REXX) with
// RexxRegisterFunctionExe. Returns the interpreter's code: 0 registered, 10 already there.
unsigned long reginaRegisterFunction(const char* name, ExternalFunction function);

}  // namespace pmrexx
