// The sync's configuration and its password.
#include "sync/sync_config.h"

#include "model/event_identity.h"
#include "model/program_config.h"
#include "model/safe_file.h"
#include "platform/pm_module.h"
#include "secret/secret_store.h"
#include "sync/sync_state.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps each calendar's sync settings in a small key=value file and finds or stores the password
// that goes with them. Both file names come from the calendar's sync state path, so the settings,
// password file and state of one calendar share a stem. The passwordFile field links the two
// halves: storeSyncPassword sets or clears it, writeSyncConfig saves it, and syncPassword chooses
// its source by it. A setup therefore has to store the password before it writes the
// configuration.
constexpr const char* ConfigSuffix = ".sync.conf";
constexpr const char* PasswordSuffix = ".password";
constexpr std::size_t MaxPasswordBytes = 4096;

// The file name the state folder uses for the calendar, without its suffix.
std::string calendarKey(const std::string& calendarPath)
{
    // An empty state path gives an empty key, which the path functions below pass on as an empty
    // path. Otherwise the name must end in ".sync": "ab12.sync" has 9 characters, and cutting 5
    // leaves "ab12".
    const std::string state = syncStatePath(calendarPath);
    if (state.empty())
        return {};
    std::string name = std::filesystem::path(state).filename().string();
    name.resize(name.size() - std::strlen(".sync"));
    return name;
}

// Writes text to path with mode 0600 from its first byte, replacing the file at once.
bool writePrivateFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    // O_EXCL makes open fail if anything took the name after the unlink, so the text only goes
    // into a file created here.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The umask can take bits away from the mode given to open; fchmod sets exactly 0600.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    // write may take only part of the text, so done moves on by what was taken. An interrupted
    // call is repeated; any other error, or a write of 0 bytes, ends the loop as a failure.
    while (ok && done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        ok = wrote > 0;
        done += ok ? std::size_t(wrote) : 0;
    }
    // The call stands before "&& ok" so that it runs even after a failed write; for close below,
    // that order keeps the descriptor from leaking. Syncing before the rename puts the content on
    // disk before the new name points to it.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string configFolder()
{
    const std::string home = xdgConfigHome();
    return home.empty() ? std::string() : home + "/nudgelet";
}

std::string syncConfigPath(const std::string& calendarPath)
{
    const std::string folder = configFolder(), key = calendarKey(calendarPath);
    return folder.empty() || key.empty() ? std::string() : folder + "/" + key + ConfigSuffix;
}

std::string passwordFilePath(const std::string& calendarPath)
{
    const std::string folder = configFolder(), key = calendarKey(calendarPath);
    return folder.empty() || key.empty() ? std::string() : folder + "/" + key + PasswordSuffix;
}

std::optional<SyncConfig> readSyncConfig(const std::string& calendarPath, std::string& problem)
{
    // Cleared first, so that text left by an earlier call can't make a missing configuration look
    // like a broken one.
    problem.clear();
    const std::string path = syncConfigPath(calendarPath);
    if (path.empty())
        return std::nullopt;
    const std::optional<std::string> text = readWholeFile(path);
    if (!text)
        return std::nullopt;
    SyncConfig config;
    std::size_t position = 0;
    int lineNumber = 0;
    while (position < text->size()) {
        std::size_t end = text->find('\n', position);
        if (end == std::string::npos)
            end = text->size();
        std::string line = text->substr(position, end - position);
        // Steps over the line end. For a last line without one, position becomes size + 1, which
        // also ends the loop.
        position = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first '=' divides, so a URL with a query such as "?a=b" stays whole. Nothing is
        // trimmed: "url =x" has the key "url " and is refused as unknown.
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (equals == std::string::npos) {
            problem = path + ": line " + std::to_string(lineNumber) + " is not key=value";
            return std::nullopt;
        }
        if (key == "url")
            config.url = value;
        else if (key == "user")
            config.user = value;
        else if (key == "password-file")
            config.passwordFile = value;
        else if (key == "allow-http")
            config.allowHttp = value == "yes" || value == "1" || value == "true";
        else if (key == "timeout")
            config.timeoutSeconds = std::max(1L, std::atol(value.c_str()));
        else {
            problem = path + ": line " + std::to_string(lineNumber) + ": unknown key " + key;
            return std::nullopt;
        }
    }
    if (config.url.empty()) {
        problem = path + ": no url=";
        return std::nullopt;
    }
    return config;
}

bool writeSyncConfig(const std::string& calendarPath, const SyncConfig& config)
{
    const std::string path = syncConfigPath(calendarPath);
    if (path.empty() || !makePrivateFolder(configFolder()))
        return false;
    std::string text = "# The sync of " + calendarPath + " (nudgelet --sync-setup)\n";
    text += "url=" + config.url + "\nuser=" + config.user + "\n";
    if (!config.passwordFile.empty())
        text += "password-file=" + config.passwordFile + "\n";
    if (config.allowHttp)
        text += "allow-http=yes\n";
    // This 30 must match the default in SyncConfig, since a value left out here is read back as
    // that default.
    if (config.timeoutSeconds != 30)
        text += "timeout=" + std::to_string(config.timeoutSeconds) + "\n";
    return writePrivateFile(path, text);
}

std::optional<std::string> syncPassword(const SyncConfig& config, std::string& problem)
{
    if (config.passwordFile.empty()) {
        std::string password;
        SecretOutcome found;
        try {
            // Looks up by the same url and user that storeSyncPassword stores under.
            found = lookUpSecret(config.url, config.user, password);
        } catch (const ModuleUnavailable& unavailable) {
            problem = unavailable.what();
            return std::nullopt;
        }
        switch (found) {
        case SecretOutcome::Done:
            return password;
        case SecretOutcome::NotFound:
            problem = "the Secret Service holds no password for " + config.user + " at " +
                      config.url + "; run nudgelet --sync-setup again";
            return std::nullopt;
        case SecretOutcome::NoService:
            problem = "no Secret Service answers and the configuration names no password "
                      "file; run nudgelet --sync-setup again";
            return std::nullopt;
        }
    }
    // O_NOFOLLOW makes open fail when the last part of the path is a symbolic link. The checks
    // below use the open descriptor, so they apply to the very file that is read.
    const int fd = ::open(config.passwordFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        // The message is built before close, which may change errno.
        problem = config.passwordFile + ": cannot be read (" + std::strerror(errno) + ")";
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    // The mask 077 covers all group and other bits: 0640 leaves 040 and is refused, 0600 leaves 0.
    if (!S_ISREG(status.st_mode) || (status.st_mode & 077) != 0 || status.st_uid != ::getuid()) {
        ::close(fd);
        problem = config.passwordFile +
                  ": refused, since others than its owner may read it or it is not the user's "
                  "own file; make it private with chmod 600 " + config.passwordFile;
        return std::nullopt;
    }
    std::string password;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && password.size() < MaxPasswordBytes)
        password.append(buffer, std::size_t(got));
    ::close(fd);
    // Takes off one line end at most: "abc\r\n" gives "abc", while "abc\n\n" keeps one newline.
    if (!password.empty() && password.back() == '\n')
        password.pop_back();
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

bool storeSyncPassword(const std::string& calendarPath, SyncConfig& config,
                       const std::string& password, std::string& where, std::string& problem)
{
    SecretOutcome stored;
    try {
        stored = storeSecret(config.url, config.user, password);
    } catch (const ModuleUnavailable& unavailable) {
        // Not as a desktop without the service: the password stays out of a file.
        problem = unavailable.what();
        return false;
    }
    if (stored == SecretOutcome::Done) {
        // A path left from an earlier setup would make syncPassword read that file instead of
        // asking the service.
        config.passwordFile.clear();
        where = "the Secret Service";
        return true;
    }
    const std::string path = passwordFilePath(calendarPath);
    if (path.empty() || !makePrivateFolder(configFolder()) || !writePrivateFile(path, password)) {
        problem = "no Secret Service answers, and the password file " + path +
                  " cannot be written";
        return false;
    }
    // Set only once the file is written, so a failure leaves config as it was. The change is in
    // memory until the caller saves it with writeSyncConfig.
    config.passwordFile = path;
    where = path + " (mode 0600; no Secret Service answers)";
    return true;
}
