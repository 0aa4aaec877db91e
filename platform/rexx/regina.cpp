// The Regina side of the layer's REXX support: converts our arguments to Regina's types and
// routes the calls of registered external functions back to their C++ handlers. The
// interpreter is opened on the first script, not linked, so that start-up does not load it.
#include "platform/rexx/regina.h"

#define INCL_REXXSAA
#include <dlfcn.h>
#include <pthread.h>
#include <rexxsaa.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

namespace pmrexx {

namespace {

// The interpreter sets handlers of its own for SIGTERM, SIGINT and SIGHUP (they halt a
// script with "Program interrupted"), on its first call and at the start of every script, and
// never puts the caller's back: the program would no longer hear the system's request to end.
// Around every call into the interpreter the caller's handlers are saved and put back when the
// call returns, and for a script also as soon as it starts (the RXINI exit, which the
// interpreter calls after setting its own); meanwhile the three signals wait blocked, so that
// none reaches the interpreter's handlers.
class CallerSignals {
public:
    CallerSignals() : outer_(current)
    {
        sigset_t these;
        sigemptyset(&these);
        for (int i = 0; i < Count; ++i)
            sigaddset(&these, Signals[i]);
        pthread_sigmask(SIG_BLOCK, &these, &mask_);
        for (int i = 0; i < Count; ++i)
            sigaction(Signals[i], nullptr, &saved_[i]);
        current = this;
    }
    ~CallerSignals()
    {
        reinstate();
        current = outer_;
    }
    CallerSignals(const CallerSignals&) = delete;
    CallerSignals& operator=(const CallerSignals&) = delete;

    // The caller's handlers and signal mask again; a signal that came meanwhile goes to them.
    void reinstate()
    {
        for (int i = 0; i < Count; ++i)
            sigaction(Signals[i], &saved_[i], nullptr);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }

    static CallerSignals* current;

private:
    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
    static constexpr int Count = int(std::size(Signals));
    struct sigaction saved_[Count];
    sigset_t mask_;
    CallerSignals* outer_;
};

CallerSignals* CallerSignals::current = nullptr;

// A call into the interpreter, with the caller's signal handlers kept.
template <class Function, class... Args>
auto keepingSignals(Function function, Args... args)
{
    CallerSignals keep;
    return function(args...);
}

// The interpreter's functions the layer calls, typed from Regina's own declarations.
struct Regina {
    decltype(&::RexxStart) start;
    decltype(&::RexxAllocateMemory) allocateMemory;
    decltype(&::RexxFreeMemory) freeMemory;
    decltype(&::RexxRegisterFunctionExe) registerFunctionExe;
    decltype(&::RexxRegisterExitExe) registerExitExe;
};

const char* reginaSoname = DefaultReginaSoname;
bool reginaTried = false;
Regina reginaTable;

template <class Function>
bool bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The interpreter, opened on the first call; null when it is not installed (or lacks one of
// the functions). The library stays open for the process: it keeps our registrations.
const Regina* regina()
{
    static const Regina* loaded = nullptr;
    if (reginaTried)
        return loaded;
    reginaTried = true;
    loaded = nullptr;
    void* library = ::dlopen(reginaSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    Regina r{};
    if (!bind(library, "RexxStart", r.start) ||
        !bind(library, "RexxAllocateMemory", r.allocateMemory) ||
        !bind(library, "RexxFreeMemory", r.freeMemory) ||
        !bind(library, "RexxRegisterFunctionExe", r.registerFunctionExe) ||
        !bind(library, "RexxRegisterExitExe", r.registerExitExe))
        return nullptr;
    reginaTable = r;
    loaded = &reginaTable;
    return loaded;
}

std::map<std::string, ExternalFunction>& functions()
{
    static std::map<std::string, ExternalFunction> table;
    return table;
}

std::string upper(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Regina calls every function we registered here, with the name the script called it by.
APIRET APIENTRY callExternal(PCSZ name, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING returned)
{
    auto it = functions().find(upper(name ? name : ""));
    if (it == functions().end())
        return 40;
    std::vector<std::string_view> args;
    args.reserve(argc);
    for (ULONG i = 0; i < argc; ++i)
        args.emplace_back(argv[i].strptr ? argv[i].strptr : "",
                          argv[i].strptr ? argv[i].strlength : 0);
    std::string result;
    if (!it->second(args, result))
        return 40;
    // The interpreter hands a buffer of RXAUTOBUFLEN; a longer result gets one of its own.
    if (result.size() > returned->strlength || !returned->strptr) {
        auto* block =
            static_cast<char*>(keepingSignals(regina()->allocateMemory, ULONG(result.size() + 1)));
        if (!block)
            return 40;
        returned->strptr = block;
    }
    std::memcpy(returned->strptr, result.data(), result.size());
    returned->strlength = ULONG(result.size());
    return 0;
}

// Every host command of a script (a command clause, in the script's environment or one it
// addresses) is refused here: the failure condition is raised, rc is -1, and nothing runs.
// The interpreter would otherwise hand such commands to the system's shell. (Regina runs its
// own SYSTEM, COMMAND and PATH environments without asking this exit; only a script that names
// them in an ADDRESS clause reaches them, which the program's script never does.)
constexpr const char* CommandGuardExit = "NUDGELET_NO_COMMANDS";

LONG APIENTRY refuseHostCommand(LONG exitNumber, LONG subfunction, PEXIT parameters)
{
    if (exitNumber != RXCMD || subfunction != RXCMDHST)
        return RXEXIT_NOT_HANDLED;
    auto* command = reinterpret_cast<RXCMDHST_PARM*>(parameters);
    command->rxcmd_flags.rxfcfail = 1;
    if (command->rxcmd_retc.strptr && command->rxcmd_retc.strlength >= 2) {
        std::memcpy(command->rxcmd_retc.strptr, "-1", 2);
        command->rxcmd_retc.strlength = 2;
    }
    return RXEXIT_HANDLED;
}

constexpr const char* SignalKeeperExit = "NUDGELET_KEEP_SIGNALS";

LONG APIENTRY reinstateCallerSignals(LONG exitNumber, LONG, PEXIT)
{
    if (exitNumber == RXINI && CallerSignals::current)
        CallerSignals::current->reinstate();
    return RXEXIT_NOT_HANDLED;
}

void registerSystemExits(const Regina& api)
{
    static const bool registered = [&api] {
        keepingSignals(api.registerExitExe, CommandGuardExit, refuseHostCommand, nullptr);
        keepingSignals(api.registerExitExe, SignalKeeperExit, reinstateCallerSignals, nullptr);
        return true;
    }();
    (void)registered;
}

RXSTRING toRegina(const Text& t)
{
    RXSTRING s;
    s.strlength = t.length;
    s.strptr = t.pointer;
    return s;
}

}  // namespace

bool reginaAvailable()
{
    return regina() != nullptr;
}

void setReginaSoname(const char* soname)
{
    reginaSoname = soname ? soname : DefaultReginaSoname;
    reginaTried = false;
}

long reginaStart(long argCount, const Text* args, const char* programName, Text* instore,
                 const char* envName, long callType, const ExitEntry* exits, short* returnCode,
                 Text* result)
{
    const Regina* api = regina();
    if (!api)
        return ReginaMissing;
    std::vector<RXSTRING> argList;
    for (long i = 0; args && i < argCount; ++i)
        argList.push_back(toRegina(args[i]));
    RXSTRING store[2];
    if (instore) {
        store[0] = toRegina(instore[0]);
        store[1] = toRegina(instore[1]);
    }
    registerSystemExits(*api);
    std::vector<RXSYSEXIT> exitList{RXSYSEXIT{const_cast<char*>(CommandGuardExit), RXCMD}};
    for (const ExitEntry* e = exits; e; ++e) {
        if (e->code == RXENDLST)
            break;
        exitList.push_back(RXSYSEXIT{const_cast<char*>(e->name), e->code});
    }
    // Of several exits for one code the interpreter calls the last.
    exitList.push_back(RXSYSEXIT{const_cast<char*>(SignalKeeperExit), RXINI});
    exitList.push_back(RXSYSEXIT{nullptr, RXENDLST});
    RXSTRING out{0, nullptr};
    if (result)
        out = toRegina(*result);
    SHORT rc = 0;
    APIRET r = keepingSignals(api->start, argCount, argList.empty() ? nullptr : argList.data(),
                              programName, instore ? store : nullptr, envName, callType,
                              exitList.data(), &rc, result ? &out : nullptr);
    if (returnCode)
        *returnCode = rc;
    if (result) {
        result->length = out.strlength;
        result->pointer = out.strptr;
    }
    // Regina may tokenise the source into instore[1] for the caller to keep; we hand it back
    // as it gave it.
    if (instore) {
        instore[1].length = store[1].strlength;
        instore[1].pointer = store[1].strptr;
    }
    return long(r);
}

// Only the interpreter allocates what is freed here, so it is open when block is not null.
void reginaFree(void* block)
{
    if (block && regina())
        keepingSignals(regina()->freeMemory, block);
}

unsigned long reginaRegisterFunction(const char* name, ExternalFunction function)
{
    const Regina* api = regina();
    if (!api)
        return ReginaMissing;
    functions()[upper(name)] = function;
    return keepingSignals(api->registerFunctionExe, name, callExternal);
}

}  // namespace pmrexx
