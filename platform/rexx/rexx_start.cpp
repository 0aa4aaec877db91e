// RexxStart and RexxFreeMemory of the layer: our SAA types handed over to the interpreter,
// with the layer's function packages registered, and commands to the shell refused, before
// the first script runs.
#include <vector>

#include "platform/pm_rexx.h"
#include "platform/rexx/mciapi.h"
#include "platform/rexx/regina.h"

namespace {

pmrexx::Text toText(const RXSTRING& s)
{
    return pmrexx::Text{s.strlength, s.strptr};
}

}  // namespace

APIRET RexxStart(LONG argCount, PRXSTRING argList, PCSZ programName, PRXSTRING instore,
                 PCSZ envName, LONG callType, PRXSYSEXIT exits, PSHORT returnCode, PRXSTRING result)
{
    // Opening the interpreter here, before registering the package, keeps a missing
    // interpreter from spending the package's one registration.
    if (!pmrexx::reginaAvailable())
        return APIRET(pmrexx::ReginaMissing);
    pmrexx::registerMciPackage();

    std::vector<pmrexx::Text> args;
    for (LONG i = 0; argList && i < argCount; ++i)
        args.push_back(toText(argList[i]));
    pmrexx::Text store[2];
    if (instore) {
        store[0] = toText(instore[0]);
        store[1] = toText(instore[1]);
    }
    std::vector<pmrexx::ExitEntry> exitList;
    for (PRXSYSEXIT e = exits; e; ++e) {
        exitList.push_back(pmrexx::ExitEntry{e->sysexit_name, e->sysexit_code});
        if (e->sysexit_code == RXENDLST)
            break;
    }
    pmrexx::Text out;
    if (result)
        out = toText(*result);

    long rc = pmrexx::reginaStart(argCount, args.empty() ? nullptr : args.data(), programName,
                                  instore ? store : nullptr, envName, callType,
                                  exitList.empty() ? nullptr : exitList.data(), returnCode,
                                  result ? &out : nullptr);
    if (result) {
        result->strlength = ULONG(out.length);
        result->strptr = out.pointer;
    }
    if (instore) {
        instore[1].strlength = ULONG(store[1].length);
        instore[1].strptr = store[1].pointer;
    }
    return APIRET(rc);
}

APIRET RexxFreeMemory(PVOID block)
{
    pmrexx::reginaFree(block);
    return 0;
}
