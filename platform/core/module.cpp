// The program's modules, opened once each from the folder beside the program's own.
#include "platform/pm_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Opened {
    const void* table = nullptr;
    std::string problem;  // when table is null
};

std::mutex openedLock;
std::map<std::string, Opened> opened;  // by module name

// The folder of the modules: NUDGELET_MODULE_DIR (lib/<multiarch>/nudgelet) beside the folder
// of the running executable, as the kernel names it (never the environment or the working
// directory).
std::string moduleFolder(std::string& problem)
{
    char exe[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) {
        problem = "the program's own path is not known";
        return {};
    }
    std::string path(exe, std::size_t(length));
    path.erase(path.rfind('/') + 1);
    return path + "../" NUDGELET_MODULE_DIR "/";
}

Opened open(const char* name, unsigned version)
{
    Opened result;
    const std::string folder = moduleFolder(result.problem);
    if (folder.empty())
        return result;
    const std::string file = folder + "libnudgelet-" + name + ".so";
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        result.problem = why ? why : file + ": cannot be opened";
        return result;
    }
    using Entry = const void* (*)(unsigned);
    const auto entry =
        reinterpret_cast<Entry>(::dlsym(module, (std::string("nudgelet_module_") + name).c_str()));
    if (!entry) {
        result.problem = file + ": not a module of this program";
        return result;
    }
    result.table = entry(version);
    if (!result.table)
        result.problem = file + ": a module of another build of the program";
    return result;
}

}  // namespace

const void* DosLoadProgramModule(const char* name, const char* what, unsigned version)
{
    std::lock_guard<std::mutex> hold(openedLock);
    auto found = opened.find(name);
    if (found == opened.end())
        found = opened.emplace(name, open(name, version)).first;
    if (!found->second.table)
        throw ModuleUnavailable(std::string("the ") + what +
                                " module could not be loaded: " + found->second.problem);
    return found->second.table;
}
