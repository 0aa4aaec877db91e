// MCIAPI, the REXX face of the MCI string commands. A script calls
//   RxFuncAdd('mciRxInit','MCIAPI','mciRxInit'); mciRxInit()
//   mciRxSendString(command, retVar, hwnd, userParm)   -> the command's MCI error code
//   mciRxExit
// The functions are registered in-process before any script runs, so RxFuncAdd finds the
// name taken (it still answers a code, which scripts ignore) and the calls reach us.
#include "platform/rexx/mciapi.h"

#include <string>

#include "platform/pm_mci.h"
#include "platform/rexx/regina.h"

namespace pmrexx {

namespace {

bool refuseCalls = false;

bool mciRxInit(std::span<const std::string_view>, std::string& result)
{
    if (refuseCalls)
        return false;
    result = "0";
    return true;
}

bool mciRxExit(std::span<const std::string_view>, std::string& result)
{
    if (refuseCalls)
        return false;
    result = "0";
    return true;
}

// The command goes to mciSendString as it is; the return-string variable, the window and the
// user parameter are accepted and not used (the program waits on every command instead of
// asking for notifications).
bool mciRxSendString(std::span<const std::string_view> args, std::string& result)
{
    if (refuseCalls || args.empty() || args.size() > 4)
        return false;
    std::string command(args[0]);
    char answer[256] = {};
    ULONG rc = mciSendString(command.c_str(), answer, sizeof answer, NULLHANDLE, 0);
    result = std::to_string(rc);
    return true;
}

}  // namespace

void registerMciPackage()
{
    static const bool registered = [] {
        reginaRegisterFunction("mciRxInit", mciRxInit);
        reginaRegisterFunction("mciRxSendString", mciRxSendString);
        reginaRegisterFunction("mciRxExit", mciRxExit);
        return true;
    }();
    (void)registered;
}

void setMciPackageRefusesCalls(bool refuse)
{
    refuseCalls = refuse;
}

}  // namespace pmrexx
